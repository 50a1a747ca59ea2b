#include "platform/platform.h"

#include <cstdio>
#include <memory>

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/output/frame_output.h"
#include "platform/output/recording.h"

namespace {

PlatformOptions HeadlessDefaults()
{
    PlatformOptions options;
    options.headless = true;
    return options;
}

PlatformOptions currentOptions = HeadlessDefaults();
std::unique_ptr<PlatformBackend> backend;
std::string lastError;
bool started = false;

// Undoes a start-up that got part of the way.
void BackToDefaults()
{
    RestoreExitSignals();
    UseBackend(nullptr);
    backend.reset();
    std::string unused;
    StartFrameOutput(FrameOutputOptions(), &unused);
    ResetExitLatch();
    currentOptions = HeadlessDefaults();
    SetPlatformVerbose(false);
}

std::unique_ptr<PlatformBackend> OpenBackend(const PlatformOptions& options, std::string* error)
{
    if (options.headless)
        return std::make_unique<HeadlessBackend>();
    SdlBackendOptions sdl;
    sdl.window = options.window;
    sdl.scale = options.scale;
    sdl.mute = options.mute;
    return OpenSdlBackend(sdl, error);
}

} // namespace

PlatformStartupResult PlatformStartup(const PlatformOptions& options)
{
    if (started)
        PlatformShutdown();
    currentOptions = options;
    if (currentOptions.scale < 1)
        currentOptions.scale = 1;
    if (!currentOptions.recordPath.empty() || !currentOptions.audioPath.empty())
        currentOptions.headless = true;
    lastError.clear();
    SetPlatformVerbose(currentOptions.verbose);
    PlatformLog("PlatformStartup(%s%s, scale %d%s%s)", options.headless ? "headless" : "display",
                options.window ? " window" : "", currentOptions.scale, options.mute ? ", mute" : "",
                options.checksums ? ", checksums" : "");
    ResetExitLatch();

    // Check the output directory before any window appears.
    FrameOutputOptions frames;
    frames.framesDir = currentOptions.framesDir;
    frames.checksums = currentOptions.checksums;
    frames.exitAfter = currentOptions.exitAfter;
    std::string error;
    if (!StartFrameOutput(frames, &error)) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kFramesDirUnusable;
    }
    backend = OpenBackend(currentOptions, &error);
    if (!backend) {
        BackToDefaults();
        lastError = error;
        return PlatformStartupResult::kNoDisplay;
    }
    UseBackend(backend.get());
    InstallExitSignals();

    RecordingOptions recording;
    recording.videoPath = currentOptions.recordPath;
    recording.audioPath = currentOptions.audioPath;
    recording.scale = currentOptions.scale;
    recording.expectedFrames = currentOptions.recordFrames;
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
    AbortRecording();
    ShutdownSound();
    StopFrameOutput();
    UseBackend(nullptr);
    backend.reset();
    RestoreExitSignals();
    std::fflush(stdout);
    currentOptions = HeadlessDefaults();
    SetPlatformVerbose(false);
    started = false;
}

const PlatformOptions& PlatformConfig() { return currentOptions; }

const std::string& PlatformError() { return lastError; }
