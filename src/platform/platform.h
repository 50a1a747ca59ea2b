// The Linux platform layer: our stand-in for the handheld's services, in
// roles that depend on each other one way only (each a library of its own):
//
//   handheld/  the calls the program makes: display library (gx.h), window
//              and shell (shell.h), keys (keys.h), clock (clock.h), sound
//              library (sound.h), file paths (device_files.h). They reach
//              the machine only through the active backend.
//   backend/   the machines: the interface (backend.h), headless (virtual
//              clock, no window), SDL (window, full screen, keys, audio
//              device), and in a web build the page (canvas, keys, audio
//              worklet) and the worklet's own side (worklet_audio_backend.h).
//   media/     reading files, the module check, modules and sound streams.
//   output/    frame output (checksums, PNG), screenshots and recording
//              (video, WAV, the encoder process, the capture clock).
//   base/      what every role may use: the log, the exit latch, the player
//              commands, the display surface's layout.
//
// This file is the one place that knows them all: PlatformStartup picks the
// backend and starts the outputs the options ask for. In a web build,
// web_audio_entry.cpp is the audio worklet's way in. Only this folder
// includes SDL2, libopenmpt, libsndfile or libpng. The app calls this
// header, the handheld stand-ins and output/ (frames, recording result).
//
// Until PlatformStartup runs, the layer behaves as a headless start-up with
// default options, so tests can use any service without starting it.
#pragma once

#include <string>

#include "platform/output/frame_output.h"
#include "platform/output/recording.h"

struct PlatformOptions {
    bool headless = false;   // no window, no audio device, virtual clock
    bool window = false;     // a window at `scale` instead of full screen
    int scale = 3;           // --record video size factor over 320 x 240
    int windowScale = 0;     // window size factor over the 320 x 176 picture; 0: the largest that fits
    bool mute = false;       // follow the sound calls but open no audio device
    int volume = 100;        // percent of the played music's loudness; never a recording's
    bool verbose = false;    // say on stderr what the layer chose and measured
    bool trace = false;      // also log each platform call on stderr
    FrameOutputOptions frames;  // PNG frames, checksums, --exit-after
    // A video (made silent by `mute`) and/or the soundtrack; either makes
    // the run headless.
    RecordingOptions recording;
};

enum class PlatformStartupResult {
    kOk,
    kNoDisplay,          // no display is named, and none was found; PlatformError() says why
    kDisplayUnreachable, // the display the environment names cannot be opened; PlatformError() says why
    kFramesDirUnusable,  // framesDir could not be created or is not writable
    kRecordingUnusable,  // a recording target is unusable or ffmpeg is missing
};

// Called once by the entry point before anything else of the layer. Creates
// framesDir when missing, installs the exit-signal handlers, resets the
// clock, frame counter, exit state and player commands, (unless headless)
// opens the SDL window, still hidden, and starts a recording when one is
// asked for (which makes the run headless). On failure nothing stays open and PlatformError()
// holds one line naming the thing and the reason.
PlatformStartupResult PlatformStartup(const PlatformOptions& options);

// Called once by the entry point at the very end (also after a failed
// start-up). Leaves full screen, closes the window, audio and SDL, removes an
// unfinished recording, restores the signal handlers. Safe to call twice.
void PlatformShutdown();

// The reason of the last failed PlatformStartup, without a trailing newline.
const std::string& PlatformError();
