#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <cstdio>

#include "app/app.h"
#include "app/bench_report.h"
#include "app/fallback_recording.h"
#include "app/remaster_bench.h"
#include "app/remaster_show.h"
#include "app/intro.h"
#include "app/timeline.h"
#include "platform/base/exit_latch.h"
#include "platform/base/printable.h"
#include "platform/base/standard_streams.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/keys.h"
#include "platform/handheld/shell.h"
#include "platform/output/frame_output.h"
#include "platform/output/recording.h"
#include "platform/platform.h"
#include "scenes/scene_set.h"
#include "platform/base/host_files.h"

namespace {

constexpr int kExitBadSetUp = 2;
constexpr int kExitFailed = 1;
constexpr int kExitSignalBase = 128;  // the shell's convention: 128 + signal number

// A bad command line: the usage hint follows.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --help' for more information.\n", Printable(message).c_str());
    return kExitBadSetUp;
}

// A set-up the system refused (a missing file, a permission): the command
// line was fine, so no usage hint.
int CannotSetUp(const std::string& message)
{
    std::fprintf(stderr, "velmora: %s\n", Printable(message).c_str());
    return kExitBadSetUp;
}

// Where the data came from, for the messages about it.
std::string DataRootProblem(const CommandLine& options, const std::string& why)
{
    if (!options.root.empty())
        return "data root '" + DeviceRoot() + "' " + why + " (give one with --root DIR)";
    std::string elsewhere;
    for (const std::string& candidate : DefaultDeviceRootCandidates())
        if (candidate != DeviceRoot())
            elsewhere += (elsewhere.empty() ? " (also looked in '" : ", '") + candidate + "'";
    if (!elsewhere.empty())
        elsewhere += ")";
    return "no data set beside the program: '" + DeviceRoot() + "' " + why + elsewhere + "; give one with --root DIR";
}

// The remaster's pictures in a headless run: its timeline's span on the
// grid of --fps, or as many as --exit-after lets through.
int RemasterPictureCount(const CommandLine& options)
{
    const int64_t spanMs = FrameTimeMs(options.LastFrame() + 1) - FrameTimeMs(options.FirstFrame());
    const int64_t span = (spanMs * options.fps + 999) / 1000;
    if (options.exitAfter < 0)
        return static_cast<int>(span);
    return static_cast<int>(options.loop ? options.exitAfter : std::min<int64_t>(options.exitAfter, span));
}

PlatformOptions ToPlatformOptions(const CommandLine& options)
{
    PlatformOptions platform;
    platform.headless = options.RunsHeadless();
    platform.window = options.window;
    platform.scale = options.scale;
    platform.windowScale = options.scaleGiven ? options.scale : 0;
    platform.mute = options.mute;
    platform.volume = options.volume;
    platform.verbose = options.verbose;
    platform.trace = options.trace;
    platform.frames = {options.framesDir, options.checksums, static_cast<int>(options.exitAfter)};
    RecordingOptions& recording = platform.recording;
    recording.videoPath = options.recordPath;
    recording.audioPath = options.audioPath;
    if (options.scaleGiven)
        recording.layout = SurfaceLayout(options.scale);
    else if (options.videoWidth > 0)
        recording.layout = PictureLayout(options.videoWidth, options.videoHeight);
    recording.quality = options.quality;
    const long shown = options.LastFrame() - options.FirstFrame() + 1;
    recording.expectedFrames = options.exitAfter >= 0 ? static_cast<int>(options.loop ? options.exitAfter
                                                                                       : std::min(options.exitAfter, shown))
                                                       : static_cast<int>(shown);
    // The video declares the timeline's shortest frame as its step; the
    // remaster's pictures come at a constant rate.
    recording.stepUs = int64_t{kIntroFloorMs} * 1000;
    if (options.remaster) {
        recording.constantRate = options.fps;
        recording.stepUs = 1'000'000 / options.fps;
        recording.expectedFrames = RemasterPictureCount(options);
    }
    return platform;
}

PlayPlan ToPlayPlan(const CommandLine& options)
{
    PlayPlan plan;
    plan.firstFrame = options.FirstFrame();
    plan.lastFrame = options.LastFrame();
    plan.loop = options.loop;
    // A played run can be sought in; headless outputs only run forward.
    plan.seekable = !options.RunsHeadless();
    plan.remaster.on = options.remaster;
    plan.remaster.threads = options.threads;
    plan.remaster.fps = options.fps;
    plan.remaster.width = options.videoWidth;
    plan.remaster.height = options.videoHeight;
    // Files are made at one size; a played run follows its window.
    if (options.remaster && options.RunsHeadless() && options.videoWidth == 0) {
        plan.remaster.width = kRemasterDefaultWidth;
        plan.remaster.height = kRemasterDefaultHeight;
    }
    return plan;
}

double MillisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The whole run with a watcher that times every presented frame and keeps
// what the renderer did for it; the report goes to stdout at the end.
// False when the report could not be written.
bool RunBench(bool json)
{
    BenchReport report;
    const auto start = std::chrono::steady_clock::now();
    auto previous = start;
    const FrameWatcher watcher = [&report, &previous] {
        const auto now = std::chrono::steady_clock::now();
        RecordBenchFrame(report, PresentedFrameCount() - 1, MillisecondsBetween(previous, now), frameWork);
        previous = now;
    };
    AppMain(nullptr, nullptr, "", kShowNormal, watcher);
    report.totalMs = MillisecondsBetween(start, std::chrono::steady_clock::now());
    report.seeks = MeasureSeeks();
    return WriteStdout("velmora", json ? FormatBenchJson(report) : FormatBenchText(report));
}

// Plays the demo on a started platform and finishes what it wrote.
int Play(const CommandLine& options)
{
    // No instance on Linux; the window shows as the program asks.
    bool reported = true;
    if (options.bench && options.remaster) {
        const PlayPlan plan = ToPlayPlan(options);
        reported = WriteStdout("velmora", RunRemasterBench(plan.remaster.width, plan.remaster.height,
                                                           RemasterThreads(plan.remaster), options.json));
    } else if (options.bench) {
        reported = RunBench(options.json);
    }
    else
        AppMain(nullptr, nullptr, "", kShowNormal, {}, ToPlayPlan(options));
    std::fflush(stdout);
    const RecordingResult recording = FinishRecording();
    PlatformShutdown();
    // A closed stdout (| head) ends the run quietly; with the screen given
    // back, the process then ends as a writer to a closed pipe does, so the
    // shell can tell a cut-short run from a whole one. SIGINT and SIGTERM are
    // the user quitting, like Escape: a played run still ends with status 0.
    if (ExitSignal() == SIGPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
        return kExitSignalBase + SIGPIPE;
    }
    // Any other signal (the terminal closed, SIGQUIT, ...) still ends the
    // run as it would have ended the process, only after cleaning up. Output
    // cut short by any signal must not pass for whole: a script checking the
    // status would accept half a list.
    const int signal = ExitSignal();
    const bool writesOutput = options.checksums || !options.framesDir.empty() || options.bench;
    if (recording == RecordingResult::kInterrupted ||
        (signal != 0 && (writesOutput || (signal != SIGINT && signal != SIGTERM))))
        return kExitSignalBase + signal;
    if (recording == RecordingResult::kFailed || FrameOutputFailed() || !reported)
        return kExitFailed;
    return 0;
}

int Run(int argc, const char* const* argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    switch (parsed.action) {
    case CommandLineAction::kError:
        return Refuse(parsed.error);
    case CommandLineAction::kHelp:
        return WriteStdout("velmora", UsageText()) ? 0 : kExitFailed;
    case CommandLineAction::kVersion:
        return WriteStdout("velmora", VersionText()) ? 0 : kExitFailed;
    case CommandLineAction::kRun:
        break;
    }

    const CommandLine& options = parsed.options;
    // Checksums nobody can read would make a check run look passed.
    if (options.checksums && StandardDescriptorWasClosed(1))
        return CannotSetUp("--checksums needs an open standard output");
    if (!options.root.empty())
        SetDeviceRoot(options.root);
    std::error_code error;
    const bool isDirectory = std::filesystem::is_directory(HostPath(DeviceRoot()), error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        error.clear();  // simply not there: the kind of file is the answer
    if (error || (isDirectory && HostAccess(DeviceRoot(), R_OK | X_OK) != 0)) {
        // A loop or a folder we may not enter: say why rather than blame the kind of file.
        const std::string why = error ? error.message() : std::strerror(errno);
        return CannotSetUp(DataRootProblem(options, "cannot be used: " + why));
    }
    if (!isDirectory)
        return CannotSetUp(DataRootProblem(
            options, std::filesystem::exists(HostPath(DeviceRoot()), error) ? "is not a directory" : "does not exist"));

    // A size the machine cannot hold is refused before anything is written.
    if (const RemasterPlan remaster = ToPlayPlan(options).remaster;
        remaster.on && remaster.width > 0 && !RemasterFitsInMemory(remaster)) {
        const std::string size = std::to_string(remaster.width) + "x" + std::to_string(remaster.height);
        std::fprintf(stderr, "velmora: %s: not enough memory for the remaster at this size\n",
                     options.videoWidth > 0 ? ("--size " + size).c_str() : ("the default size " + size).c_str());
        return kExitFailed;
    }

    PlatformOptions platform = ToPlatformOptions(options);
    PlatformStartupResult started = PlatformStartup(platform);
    // Nothing asked for a screen in particular and there is none: give the
    // demo as a video. A display that is named but fails is the user's to fix.
    if (started == PlatformStartupResult::kNoDisplay && argc <= 1) {
        const std::string target = FreeFallbackRecording();
        if (target.empty()) {
            std::fprintf(stderr, "velmora: %s; velmora.mp4 and velmora-2.mp4 to velmora-%d.mp4 are all taken here, "
                         "so nothing is recorded\n", Printable(PlatformError()).c_str(), kFallbackRecordingTries);
            return kExitFailed;
        }
        const bool renamed = std::filesystem::path(target).filename() != "velmora.mp4";
        std::fprintf(stderr, "velmora: %s; recording the demo to %s instead%s\n", Printable(PlatformError()).c_str(),
                     Printable(target).c_str(), renamed ? " (velmora.mp4 is already there)" : "");
        PlatformShutdown();
        platform.headless = true;
        platform.recording.videoPath = target;
        started = PlatformStartup(platform);
    }
    switch (started) {
    case PlatformStartupResult::kOk:
        return Play(options);
    case PlatformStartupResult::kNoDisplay:
    case PlatformStartupResult::kDisplayUnreachable:
        std::fprintf(stderr,
                     "velmora: %s; run 'velmora --headless' to play without a display, or 'velmora --record "
                     "FILE.mp4' for a video\n",
                     Printable(PlatformError()).c_str());
        PlatformShutdown();
        return kExitFailed;
    case PlatformStartupResult::kFramesDirUnusable:
        PlatformShutdown();
        return CannotSetUp(PlatformError());
    case PlatformStartupResult::kRecordingUnusable:
        std::fprintf(stderr, "velmora: %s\n", Printable(PlatformError()).c_str());
        PlatformShutdown();
        return kExitBadSetUp;
    }
    return kExitFailed;
}

} // namespace

int VelmoraMain(int argc, const char* const* argv)
{
    KeepStandardDescriptorsOpen("velmora");
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Shut down first: it removes the recording's temporaries and gives the screen back.
        PlatformShutdown();
        std::fputs("velmora: out of memory\n", stderr);
        return kExitFailed;
    }
}
