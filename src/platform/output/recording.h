// Recording: a headless run written as a video with its music (--record),
// or silent (--mute), and/or as the soundtrack alone (--audio). Both follow
// the virtual clock, counted from PlatformStartup: the music is mixed sample
// by sample as virtual time passes; a presented picture is shown from the
// time the app gives it (frame_output.h; the first lined up with the
// virtual time of its presentation) until the next one, the last until the
// run ends. A run's recording therefore lasts exactly as long as the run
// in virtual time. The recording knows nothing of the demo's pace but the
// step it is told (the video's declared frame rate).
//
// The video shows the display surface enlarged (video_layout.h) or, in a
// run that presents pictures (handheld/picture.h), the pictures as they are,
// each exactly the size of the video frame; the first presented frame
// decides which, for the whole run.
//
// Files appear under their names only when complete: everything is written
// beside the target under a hidden temporary name and renamed at the end;
// a failure or an interruption (any terminating signal, a closed stdout)
// removes it; a second signal waits until it is removed.
#pragma once

#include <string>

#include "platform/output/record_format.h"
#include "platform/output/video_layout.h"

struct RecordingOptions {
    std::string videoPath;   // --record FILE, or empty
    std::string audioPath;   // --audio FILE, or empty
    VideoLayout layout = PictureLayout(kDefaultVideoWidth, kDefaultVideoHeight);
    VideoQuality quality = VideoQuality::kGood;
    bool silentVideo = false;  // the video without a sound track (set by PlatformStartup from mute)
    int expectedFrames = 0;  // frames the run will present, for the progress line; 0: unknown
    // The video's declared frame step (and the last frame's length), the
    // run's shortest frame.
    int64_t stepUs = 100000;
    // Pictures a second of a video whose pictures lie on that grid already
    // (each frame is then placed on its slot, whole milliseconds rounded);
    // 0: every frame keeps its own time, the run's pace.
    int constantRate = 0;
};

// Every check StartRecording makes before it creates a file: the targets
// (framesDir, about to be made by --frames, counts as there and may not be
// a target), their extensions, ffmpeg. Nothing asked: true. False and
// *error set (one line) otherwise.
bool CheckRecording(const RecordingOptions& options, const std::string& framesDir, std::string* error);

// Called by PlatformStartup on a headless run, after the exit signals are
// installed (from its first temporary file on, a recording cleans up after
// every terminating signal). Checks the targets and ffmpeg, creates the temporary
// files and starts taking every presented frame (frame output's sink) and
// the sound (the capture clock); ffmpeg itself starts with the first frame. Nothing asked: true, nothing done. False
// and *error set (one line) when it cannot start; then nothing is left behind.
bool StartRecording(const RecordingOptions& options, std::string* error);

// Called by PlatformShutdown: removes whatever FinishRecording did not
// complete, and stops ffmpeg.
void AbortRecording();

enum class RecordingResult {
    kNone,         // the run recorded nothing
    kWritten,      // every file is complete under its name
    kFailed,       // nothing was written; the reason is on stderr
    kInterrupted,  // a signal or a closed stdout; nothing was written
};

// Called once by the entry point after AppMain returns and before
// PlatformShutdown: the run ended at the current virtual time. Completes the
// files (ffmpeg adds the sound to the video), renames them and prints one
// summary line per file on stderr; or removes every trace and says why.
RecordingResult FinishRecording();
