#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "platform/device_files.h"
#include "platform/frame_output.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace {

constexpr int kExitBadSetUp = 2;
constexpr int kExitFailed = 1;

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --help' for more information.\n", message.c_str());
    return kExitBadSetUp;
}

PlatformOptions ToPlatformOptions(const CommandLine& options)
{
    PlatformOptions platform;
    platform.headless = options.headless;
    platform.window = options.window;
    platform.scale = options.scale;
    platform.mute = options.mute;
    platform.verbose = options.verbose;
    platform.framesDir = options.framesDir;
    platform.checksums = options.checksums;
    platform.exitAfter = static_cast<int>(options.exitAfter);
    return platform;
}

} // namespace

int VelmoraMain(int argc, const char* const* argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    switch (parsed.action) {
    case CommandLineAction::kError:
        return Refuse(parsed.error);
    case CommandLineAction::kHelp:
        std::fputs(UsageText(), stdout);
        return 0;
    case CommandLineAction::kVersion:
        std::fputs(VersionText(), stdout);
        return 0;
    case CommandLineAction::kRun:
        break;
    }

    const CommandLine& options = parsed.options;
    if (!options.root.empty())
        SetDeviceRoot(options.root);
    std::error_code error;
    if (!std::filesystem::is_directory(DeviceRoot(), error))
        return Refuse("data root '" + DeviceRoot() + "' is not a directory (give one with --root DIR)");

    switch (PlatformStartup(ToPlatformOptions(options))) {
    case PlatformStartupResult::kOk:
        break;
    case PlatformStartupResult::kNoDisplay:
        std::fprintf(stderr, "velmora: %s; run 'velmora --headless' to play without a display\n",
                     PlatformError().c_str());
        PlatformShutdown();
        return kExitFailed;
    case PlatformStartupResult::kFramesDirUnusable:
        PlatformShutdown();
        return Refuse(PlatformError());
    }

    // No instance on Linux; the window shows as the program asks.
    AppMain(nullptr, nullptr, "", kShowNormal);
    std::fflush(stdout);
    PlatformShutdown();
    // Interrupted: with the screen given back, end by the same signal, so a
    // calling shell or script sees the interruption and stops too.
    if (const int signal = ExitSignal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    return FrameOutputFailed() ? kExitFailed : 0;
}
