// The video of a recording, made by the ffmpeg program in two passes. The
// first takes raw RGB frames through a pipe at 1000/109 frames a second and
// encodes the picture alone; the second adds the soundtrack, written to a
// WAV file meanwhile, and writes the container. With one input per pass the
// demo's one thread never waits on ffmpeg for one stream while ffmpeg waits
// for the other, and the muxing pass only copies the picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/output/child_process.h"
#include "platform/output/record_format.h"

constexpr int kRecordFrameMs = 109;  // one video frame: an intro frame; a scene frame fills two

class VideoRecorder {
public:
    using Outcome = ChildProcess::Outcome;

    // `interrupted` lets a write or wait on ffmpeg give up (ChildProcess).
    explicit VideoRecorder(ChildProcess::InterruptCheck interrupted) : ffmpeg_(interrupted) {}

    // Starts the first pass, writing into workDir (a private directory).
    // False and *error set when ffmpeg cannot be started.
    bool Start(const std::string& ffmpeg, const RecordFormat& format, const std::string& workDir, int width,
               int height, std::string* error);

    // One video frame: width x height RGB pixels, top line first.
    Outcome WriteFrame(const uint8_t* rgb, std::string* error);

    // Ends the first pass, muxes it with the soundtrack into `output` and
    // waits for both. On kFailed *error says which pass failed and how, and
    // FfmpegLog() gives ffmpeg's own last words.
    Outcome Finish(const std::string& soundtrackWav, const std::string& output, std::string* error);

    // Stops ffmpeg at once; what it wrote is left for the caller to remove.
    void Abort();

    int64_t FramesWritten() const { return frames_; }
    // The last lines ffmpeg wrote on its standard error, after a failure.
    const std::string& FfmpegLog() const { return log_; }

private:
    Outcome Failed(const char* stage, int status, std::string* error);

    ChildProcess ffmpeg_;
    const RecordFormat* format_ = nullptr;
    std::string program_;
    std::string workDir_;
    size_t frameBytes_ = 0;
    int64_t frames_ = 0;
    std::string log_;
};
