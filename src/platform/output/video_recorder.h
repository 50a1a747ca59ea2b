// The video of a recording, made by the ffmpeg program. The first pass takes
// the frames through a pipe, each once with its time (raw_frame_stream.h),
// enlarges them (video_layout.h) and encodes the picture alone; the second
// adds the soundtrack, written to a WAV file meanwhile, and writes the
// container. With one input per pass the demo's one thread never waits on
// ffmpeg for one stream while ffmpeg waits for the other, and the muxing
// pass only copies the picture. A silent video is written by the first pass
// alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/output/child_process.h"
#include "platform/output/record_format.h"
#include "platform/output/video_layout.h"

// What the frames are: display surface lines, which ffmpeg enlarges as the
// layout says, or pictures the size of the video frame, sent as their
// 0x00RRGGBB words and only turned into the video's colours.
enum class VideoSource { kSurface, kPicture };

struct VideoSettings {
    const RecordFormat* format = nullptr;
    VideoQuality quality = VideoQuality::kGood;
    VideoLayout layout;
    VideoSource source = VideoSource::kSurface;
    std::string soundtrackWav;  // added by the second pass; empty: a silent video
    // The run's step: the frame rate the video declares, and how long the
    // last frame lasts (the run's own pace, which the recording is told).
    int64_t stepUs = 0;
    int constantRate = 0;  // pictures a second on a fixed grid; 0: the frames' own times
};

class VideoRecorder {
public:
    using Outcome = ChildProcess::Outcome;

    // `interrupted` lets a write or wait on ffmpeg give up (ChildProcess).
    explicit VideoRecorder(ChildProcess::InterruptCheck interrupted) : ffmpeg_(interrupted) {}

    // Starts the first pass, writing into workDir (a private directory).
    // False and *error set when ffmpeg cannot be started.
    bool Start(const std::string& ffmpeg, const VideoSettings& settings, const std::string& workDir,
               std::string* error);

    // Surface lines layout.firstLine onwards, layout.lines of them, as RGB
    // (SurfaceLineToRgb); or a picture's layout.width x layout.height
    // pixels as they lie in memory. Shown from timeUs on (ffmpeg takes it
    // to the millisecond). Times must grow.
    Outcome WriteFrame(const uint8_t* pixels, int64_t timeUs, std::string* error);

    // Ends the first pass and, with a soundtrack, runs the second; waits for
    // both. On kOk the video is at Output(). On kFailed *error says which
    // pass failed and how, and FfmpegLog() gives ffmpeg's own last words.
    Outcome Finish(std::string* error);

    // Stops ffmpeg at once; what it wrote is left for the caller to remove.
    void Abort();

    // The finished video, in workDir.
    const std::string& Output() const { return output_; }
    int64_t FramesWritten() const { return frames_; }
    // Frames the first pass has encoded, and the milliseconds of video the
    // second has written, as ffmpeg last reported them (about 4 times a second).
    int64_t FramesEncoded() const;
    int64_t MillisecondsMuxed() const;
    // The last lines ffmpeg wrote on its standard error, after a failure.
    const std::string& FfmpegLog() const { return log_; }

private:
    Outcome Failed(const char* stage, int status, std::string* error);

    ChildProcess ffmpeg_;
    VideoSettings settings_;
    std::string program_;
    std::string encoded_;   // the first pass's output
    std::string output_;
    std::string encodeProgress_, muxProgress_;
    size_t frameBytes_ = 0;
    int64_t frames_ = 0;
    std::string log_;
};
