/*
 * Starts and stops the platform layer for one run, and keeps the reason of the last refused
 * start-up. PlatformStartup normalises the options, checks both outputs before anything is
 * created, then starts frame output, opens the backend, installs the exit signals and starts the
 * recording last. Each failure goes through BackToDefaults, which puts every piece back as an
 * unstarted layer has it, and leaves its message in lastError for PlatformError. PlatformShutdown
 * acts only after a successful start, and PlatformStartup calls it first when a run is already
 * started.
 */
#include "platform/platform.h"

#include <cstdio>
#include <memory>

#include "platform/backend/headless_backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web_backend.h"
#else
#include "platform/backend/sdl_backend.h"
#endif
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/player_commands.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/picture.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/output/frame_output.h"
#include "platform/output/recording.h"

namespace {

// Owns the open backend; the handheld calls reach it through the raw pointer given to UseBackend,
// which is why both teardowns clear that pointer before destroying it.
std::unique_ptr<PlatformBackend> backend;
std::string lastError;
// True only after PlatformStartup returned kOk; a refused start-up has already been undone by
// BackToDefaults, so PlatformShutdown has nothing left to do.
bool started = false;

// Undoes a start-up that got part of the way.
void BackToDefaults()
{
    RestoreExitSignals();
    UseBackend(nullptr);
    backend.reset();
    RemoveCreatedFramesDirectories();
    std::string unused;
    // Starting frame output with default options resets it to what an unstarted layer uses; its
    // error cannot matter here.
    StartFrameOutput(FrameOutputOptions(), &unused);
    ResetExitLatch();
    SetPlatformVerbose(false);
    SetPlatformTrace(false);
}

std::unique_ptr<PlatformBackend> OpenBackend(const PlatformOptions& options, std::string* error)
{
    if (options.headless)
        return std::make_unique<HeadlessBackend>();
#ifdef __EMSCRIPTEN__
    (void)error;
    return OpenWebBackend(options.mute);
#else
    SdlBackendOptions sdl;
    sdl.window = options.window;
    sdl.scale = options.windowScale;
    sdl.mute = options.mute;
    sdl.iconPath = ProgramFilePath(kWindowIconFile);
    return OpenSdlBackend(sdl, error);
#endif
}

} // namespace

PlatformStartupResult PlatformStartup(const PlatformOptions& options)
{
    if (started)
        PlatformShutdown();
    PlatformOptions run = options;
    if (run.scale < 1)
        run.scale = 1;
    // Either recording target forces a headless run, whatever options.headless says.
    if (!run.recording.videoPath.empty() || !run.recording.audioPath.empty())
        run.headless = true;
    run.recording.silentVideo = run.mute;
    lastError.clear();
    SetPlatformVerbose(run.verbose);
    SetPlatformTrace(run.trace);
    // The log shows the flags as passed, before a recording forced the run headless.
    PlatformLog("PlatformStartup(%s%s, scale %d%s%s)", options.headless ? "headless" : "display",
                options.window ? " window" : "", options.window ? run.windowScale : run.scale, options.mute ? ", mute" : "",
                options.frames.checksums ? ", checksums" : "");
    ResetExitLatch();
    ClearPlayerCommands();
    ForgetShownPicture();

    const FrameOutputOptions& frames = run.frames;
    const RecordingOptions& recording = run.recording;
    // Every output is checked before anything is made or any window
    // appears, so a refused run leaves nothing behind.
    std::string error;
    if (!CheckFrameOutput(frames, &error)) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kFramesDirUnusable;
    }
    if (!CheckRecording(recording, frames.framesDir, &error)) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kRecordingUnusable;
    }
    if (!StartFrameOutput(frames, &error)) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kFramesDirUnusable;
    }
    backend = OpenBackend(run, &error);
    if (!backend) {
        BackToDefaults();
        lastError = error;
#ifdef __EMSCRIPTEN__
        return PlatformStartupResult::kNoDisplay;
#else
        return DisplayIsNamed() ? PlatformStartupResult::kDisplayUnreachable : PlatformStartupResult::kNoDisplay;
#endif
    }
    UseBackend(backend.get());
    InstallExitSignals();
    // Only what a device plays is turned down: headless, the mix is a file's.
    if (!run.headless) {
        SetSoundVolume(run.volume);
        if (!run.mute)
            PlatformInfo("sound: volume %d %%", SoundVolume());
    }

    // The recording starts last, so a failure here also closes the backend and restores the
    // signals through BackToDefaults.
    if (!StartRecording(recording, &error)) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kRecordingUnusable;
    }
    started = true;
    return PlatformStartupResult::kOk;
}

void PlatformShutdown()
{
    if (!started)
        return;
    PlatformLog("PlatformShutdown()");
    // The recording is abandoned before sound shuts down, so an unfinished video or soundtrack is
    // removed rather than completed.
    AbortRecording();
    ShutdownSound();
    StopFrameOutput();
    ForgetShownPicture();
    UseBackend(nullptr);
    backend.reset();
    RestoreExitSignals();
    std::fflush(stdout);
    SetPlatformVerbose(false);
    SetPlatformTrace(false);
    started = false;
}

const std::string& PlatformError() { return lastError; }
