// A whole live run keeps to the timeline: the last frame (418) is shown
// 76.191 - 0.218 s after the first, within 0.05 s, with sound and muted, on a
// quiet machine and a loaded one. Four whole runs (two at a time) take about
// three minutes, so they run only when VELMORA_SLOW_TESTS is set.
//
// With sound the audio device's clock is the master, so the run is timed by
// that clock: SDL's disk driver writes what the device plays into a pipe the
// test reads, and the device's position at each frame comes from the bytes
// it has written by then. (The disk driver's clock is SDL's sleep, which runs
// a fraction of a percent off the system clock; a real device's is crystal.)
// Muted, the system's monotonic clock is the master and times the run.
//
// On a loaded machine the test's own threads wait for the processor too, so
// a single line or write may be seen late: each end of the run is taken as
// the median over its ten frames of how far each came from its time on the
// timeline, which is the first and last frame's time without the test's own
// delays. The raw difference is printed beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

#include "app/timeline.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"
#include "support/x_display.h"

namespace {

constexpr double kExpectedSpan = 76.191 - 0.218;
constexpr double kTolerance = 0.05;
constexpr double kDeviceBytesPerSecond = 48000.0 * 4;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t, Clock::time_point origin) { return std::chrono::duration<double>(t - origin).count(); }

struct TimedRun {
    Result result;
    std::vector<double> shownAt;                       // seconds, per frame line
    std::vector<std::pair<double, double>> deviceAt;   // seconds, device bytes written by then
    // When each frame was shown by the master clock: the device's, or the wall clock muted.
    std::vector<double> MasterTimes(bool device) const;
};

// From the first frame to the last on the given times: the timeline's span
// plus how much later the last ten frames came than the first ten, medians.
double Span(const std::vector<double>& at)
{
    const auto medianOffset = [&](int from) {
        std::vector<double> offsets;
        for (int n = from; n < from + 10; n++)
            offsets.push_back(at[n] - FrameTimeMs(n) / 1000.0);
        std::nth_element(offsets.begin(), offsets.begin() + 5, offsets.end());
        return offsets[5];
    };
    const int last = kDemoFrames - 10;
    return (FrameTimeMs(kDemoFrames - 1) - FrameTimeMs(0)) / 1000.0 + medianOffset(last) - medianOffset(0);
}

// The device's position at time t, from a straight line fitted to what it
// wrote in the half second either side (it writes in bursts of a buffer).
double DevicePosition(const std::vector<std::pair<double, double>>& writes, double t)
{
    double n = 0, st = 0, sb = 0, stt = 0, stb = 0;
    for (const auto& [time, bytes] : writes) {
        if (time < t - 0.5 || time > t + 0.5)
            continue;
        n++;
        st += time;
        sb += bytes;
        stt += time * time;
        stb += time * bytes;
    }
    if (n < 2)
        return -1;
    const double slope = (n * stb - st * sb) / (n * stt - st * st);
    return (sb + slope * (n * t - st)) / n;
}

std::vector<double> TimedRun::MasterTimes(bool device) const
{
    if (!device)
        return shownAt;
    std::vector<double> times;
    for (double t : shownAt)
        times.push_back(DevicePosition(deviceAt, t) / kDeviceBytesPerSecond);
    return times;
}

TimedRun PlayWholeRun(bool sound)
{
    TimedRun run;
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    if (!x.ok()) {
        run.result.err = x.problem();
        return run;
    }
    ScratchDir scratch("timing");
    const std::string pipe = scratch / "device";
    std::vector<std::string> args = {"--window", "--checksums", "--verbose"};
    std::vector<std::string> environment = {x.Environment(), XDisplay::kNoLeakCheck};
    if (sound) {
        mkfifo(pipe.c_str(), 0600);
        environment.push_back("SDL_AUDIODRIVER=disk");
        environment.push_back("SDL_DISKAUDIOFILE=" + pipe);
    } else {
        args.push_back("--mute");
    }
    const Clock::time_point origin = Clock::now();
    std::thread device;
    if (sound) {
        device = std::thread([&] {
            const int fd = open(pipe.c_str(), O_RDONLY);
            if (fd < 0)
                return;
            char buffer[65536];
            double total = 0;
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                total += static_cast<double>(n);
                run.deviceAt.push_back({Seconds(Clock::now(), origin), total});
            }
            close(fd);
        });
    }
    RunningVelmora velmora(args, environment);
    for (std::string line; velmora.ReadLine(line);)
        run.shownAt.push_back(Seconds(Clock::now(), origin));
    run.result = velmora.Wait();
    if (device.joinable()) {
        // A run that never opened the device leaves the reader waiting.
        const int unblock = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0)
            close(unblock);
        device.join();
    }
    return run;
}

// Spinners on every core, at the run's own priority, for as long as they live.
class Load {
public:
    Load()
    {
        const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < 2 * cores; i++) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            spinners_.push_back(pid);
        }
    }
    ~Load()
    {
        for (pid_t pid : spinners_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> spinners_;
};

void CheckBothRuns(const char* machine)
{
    auto withSound = std::async(std::launch::async, [] { return PlayWholeRun(true); });
    auto muted = std::async(std::launch::async, [] { return PlayWholeRun(false); });
    const TimedRun sound = withSound.get();
    const TimedRun mute = muted.get();
    for (const TimedRun* run : {&sound, &mute}) {
        SCOPED_TRACE(std::string(run == &sound ? "with sound, " : "muted, ") + machine);
        ASSERT_EQ(run->result.status, 0) << run->result.err;
        ASSERT_EQ(run->shownAt.size(), 419u) << run->result.err;
        const std::vector<double> at = run->MasterTimes(run == &sound);
        const double span = Span(at);
        std::printf("%s, %s: frame 418 shown %.3f s after frame 0 by the %s clock (first to last alone %.3f s; "
                    "wall clock %.3f s)\n",
                    run == &sound ? "with sound" : "muted", machine, span, run == &sound ? "device's" : "system's",
                    at.back() - at.front(), run->shownAt.back() - run->shownAt.front());
        EXPECT_NEAR(span, kExpectedSpan, kTolerance) << run->result.err;
        EXPECT_NE(run->result.err.find("timing: frame 418 shown"), std::string::npos) << run->result.err;
    }
}

} // namespace

TEST(PlayerTiming, AWholeLiveRunKeepsToTheTimeline)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to play the whole demo live four times";
    CheckBothRuns("quiet machine");
    const Load load;
    CheckBothRuns("loaded machine");
}
