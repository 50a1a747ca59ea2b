#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform_internal.h"
#include "platform/sound.h"

namespace {

PlatformOptions HeadlessDefaults()
{
    PlatformOptions options;
    options.headless = true;
    return options;
}

PlatformOptions currentOptions = HeadlessDefaults();
std::string lastError;
bool started = false;

void VPrint(const char* format, va_list args)
{
    std::fputs("velmora: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

} // namespace

void PlatformLog(const char* format, ...)
{
    if (!currentOptions.verbose)
        return;
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

bool PlatformVerbose() { return currentOptions.verbose; }

void PlatformWarn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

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
    PlatformLog("PlatformStartup(%s%s, scale %d%s%s)", options.headless ? "headless" : "display",
                options.window ? " window" : "", currentOptions.scale, options.mute ? ", mute" : "",
                options.checksums ? ", checksums" : "");

    // Check the output directory before any window appears.
    if (!StartFrameOutput(currentOptions, &lastError)) {
        currentOptions = HeadlessDefaults();
        return PlatformStartupResult::kFramesDirUnusable;
    }
    if (!currentOptions.headless && !OpenDisplayWindow(currentOptions, &lastError)) {
        currentOptions = HeadlessDefaults();
        return PlatformStartupResult::kNoDisplay;
    }
    ResetExitState();
    ResetClock(currentOptions.headless);
    InstallSignalHandlers();
    // After the handlers: from its first temporary file on, a recording
    // cleans up after SIGINT and SIGTERM.
    if (!StartRecording(currentOptions, &lastError)) {
        RestoreSignalHandlers();
        currentOptions = HeadlessDefaults();
        ResetClock(true);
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
    CloseDisplayWindow();
    RestoreSignalHandlers();
    std::fflush(stdout);
    currentOptions = HeadlessDefaults();
    ResetClock(true);
    started = false;
}

const PlatformOptions& PlatformConfig() { return currentOptions; }

const std::string& PlatformError() { return lastError; }
