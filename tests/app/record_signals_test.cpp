// Signals against a recording, a soundtrack or frames being written: every
// signal that would end the program must leave no temporary file, no
// encoder behind and the user's earlier files as they were, however the
// encoder behaves. Most runs use a fake ffmpeg first on PATH, so that the
// encoder can be made to hang where the real one would not.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/output/child_process.h"
#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

const char kEarlierVideo[] = "the user's earlier video";
const char kEarlierSound[] = "the user's earlier sound";

// First pass (raw frames on its input): "stuck" never reads and starts a
// helper in its group; otherwise it reads all. Second pass: "hang-finish"
// hangs; otherwise it writes its output. Each pass lists its descriptors.
const char kFakeFfmpeg[] = R"(#!/bin/sh
for last; do :; done
case " $* " in
*" pipe:0 "*)
    echo $$ >"$FAKE_DIR/encoder.pid"
    ls -l /proc/self/fd >"$FAKE_DIR/fds.encoder"
    if [ "$FAKE_MODE" = stuck ]; then
        sleep 600 &
        echo $! >"$FAKE_DIR/helper.pid"
        exec sleep 600
    fi
    cat >/dev/null ;;
*)
    echo $$ >"$FAKE_DIR/finisher.pid"
    ls -l /proc/self/fd >"$FAKE_DIR/fds.finisher"
    [ "$FAKE_MODE" = hang-finish ] && exec sleep 600 ;;
esac
echo fake >"${last#file:}"
)";

// A fake ffmpeg in a directory of its own, and where it reports.
class FakeEncoder {
public:
    explicit FakeEncoder(const std::string& mode)
    {
        fs::create_directory(dir_.path() / "bin");
        const fs::path script = dir_.path() / "bin" / "ffmpeg";
        WriteAll(script, kFakeFfmpeg);
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        variables_ = {"PATH=" + (dir_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                      "FAKE_DIR=" + dir_.path().string(), "FAKE_MODE=" + mode};
    }
    // A failing run may leave the fake's sleepers: none outlives the test.
    ~FakeEncoder()
    {
        for (const char* what : {"encoder", "helper", "finisher"}) {
            const pid_t pid = Pid(what);
            if (pid > 0 && ReadAll("/proc/" + std::to_string(pid) + "/environ").find(variables_[1]) != std::string::npos)
                kill(pid, SIGKILL);
        }
    }
    FakeEncoder(const FakeEncoder&) = delete;
    FakeEncoder& operator=(const FakeEncoder&) = delete;

    // NAME=VALUE each, and as shell assignments.
    const std::vector<std::string>& variables() const { return variables_; }
    std::string environment() const
    {
        std::string assignments;
        for (const std::string& v : variables_)
            assignments += v.substr(0, v.find('=') + 1) + Quote(v.substr(v.find('=') + 1)) + " ";
        return assignments;
    }
    // The pid a pass wrote (encoder, helper, finisher), or 0.
    pid_t Pid(const std::string& what) const { return std::atoi(ReadAll(dir_.path() / (what + ".pid")).c_str()); }
    std::string Descriptors(const std::string& pass) const { return ReadAll(dir_.path() / ("fds." + pass)); }

private:
    ScratchDir dir_{"fake-ffmpeg"};
    std::vector<std::string> variables_;
};

// Gone, or a zombie nobody will run again.
bool ProcessGone(pid_t pid)
{
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 &&
                            (stat[close + 2] == 'Z' || stat[close + 2] == 'X'));
}

// Every pass of the fake that ran has ended, with what it started.
void ExpectNoEncoderLeft(const FakeEncoder& fake)
{
    for (const char* pass : {"encoder", "helper", "finisher"}) {
        const pid_t pid = fake.Pid(pass);
        if (pid != 0) {
            EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }, 2)) << "the fake's " << pass << " is left running";
        }
    }
}

// Whether the process has ended, without reaping it.
bool Ended(pid_t pid)
{
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Names in dir other than the ones kept: temporaries left behind.
std::vector<std::string> LeftOver(const fs::path& dir, const std::vector<std::string>& kept)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            left.push_back(name);
    }
    return left;
}

bool HasHiddenEntry(const fs::path& dir) { return !LeftOver(dir, {"x.mp4", "x.wav"}).empty(); }

// Frames whose names are final but whose PNG is cut short, and temporaries.
std::vector<std::string> BrokenFrames(const fs::path& dir)
{
    std::vector<std::string> broken;
    static const char kEnd[] = "IEND\xAE\x42\x60\x82";
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string bytes = ReadAll(entry.path());
        if (entry.path().extension() != ".png" || bytes.size() < 8 || bytes.compare(bytes.size() - 8, 8, kEnd, 8) != 0)
            broken.push_back(entry.path().filename().string());
    }
    return broken;
}

std::string Interruption(int signal)
{
    return std::string(signal == SIGINT ? "interrupted (SIG" : "terminated (SIG") + sigabbrev_np(signal) + ")";
}

// The signals sent here end velmora as they would at a terminal, even when
// this test was started ignoring some (a background job ignores SIGQUIT, and
// velmora keeps what it was told to ignore); SIGQUIT leaves no core file.
void PlainSignals()
{
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF})
        std::signal(signal, SIG_DFL);
}

} // namespace

// An encoder that never reads holds neither Ctrl-C nor SIGTERM, nor a second
// signal close behind the first: the run ends within a fraction of a
// second, with the encoder and everything it started.
TEST(RecordSignals, StuckEncoderYieldsAtOnceAndIsEnded)
{
    PlainSignals();
    struct Case {
        int signal;
        bool twice;
    } const cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}, {SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.twice ? " twice" : ""));
        FakeEncoder fake("stuck");
        ScratchDir dir;
        const std::string video = dir / "x.mp4";
        VelmoraProcess velmora({"--record", video, "--audio", dir / "x.wav"}, fake.environment());
        ASSERT_TRUE(WaitFor([&] { return fake.Pid("helper") != 0; }, 30));
        // By now the first frame (2 MB) fills the pipe and the write blocks.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto sent = std::chrono::steady_clock::now();
        kill(velmora.pid(), c.signal);
        if (c.twice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            kill(velmora.pid(), c.signal);
        }
        const bool ended = WaitFor([&] { return Ended(velmora.pid()); }, 2);
        EXPECT_TRUE(ended) << "still running 2 s after the signal";
        if (!ended)
            kill(velmora.pid(), SIGKILL);  // as a user's last resort would
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        const Result run = velmora.Wait();
        EXPECT_LT(seconds, 2.0);
        EXPECT_EQ(run.status, 128 + c.signal) << run.err;
        EXPECT_NE(run.err.find("cannot record " + video + ": " + Interruption(c.signal) + "; nothing was written"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(fs::is_empty(dir.path())) << LeftOver(dir.path(), {}).front();
        ExpectNoEncoderLeft(fake);
    }
}

// SIGTERM, SIGHUP, SIGQUIT and the rest at start-up, mid-way and while the
// encoder finishes: nothing left, 128 + the signal, the earlier files kept.
TEST(RecordSignals, EveryTerminatingSignalAtEveryStageLeavesNothing)
{
    PlainSignals();
    enum class Stage { kStart, kMidway, kFinishing };
    const char* const stageNames[] = {"at the start", "mid-way", "while finishing"};
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
        for (Stage stage : {Stage::kStart, Stage::kMidway, Stage::kFinishing}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + stageNames[static_cast<int>(stage)]);
            FakeEncoder fake(stage == Stage::kFinishing ? "hang-finish" : "fast");
            ScratchDir dir;
            const std::string video = dir / "x.mp4";
            WriteAll(video, kEarlierVideo);
            WriteAll(dir / "x.wav", kEarlierSound);
            const std::vector<std::string> args = {"--record", video, "--audio", dir / "x.wav", "--scale", "1"};
            VelmoraProcess velmora(stage == Stage::kFinishing
                                       ? std::vector<std::string>{"--record", video, "--audio", dir / "x.wav",
                                                                  "--scale", "1", "--exit-after", "20"}
                                       : args,
                                   fake.environment());
            if (stage == Stage::kStart)
                ASSERT_TRUE(WaitFor([&] { return HasHiddenEntry(dir.path()); }, 30));
            else if (stage == Stage::kMidway)
                ASSERT_TRUE(WaitFor([&] { return fake.Pid("encoder") != 0; }, 30));
            else
                ASSERT_TRUE(WaitFor([&] { return fake.Pid("finisher") != 0; }, 30));
            if (stage == Stage::kMidway)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(velmora.pid(), signal);
            ASSERT_TRUE(WaitFor([&] { return Ended(velmora.pid()); }, 5));
            const Result run = velmora.Wait();
            EXPECT_EQ(run.status, 128 + signal) << run.err;
            EXPECT_NE(run.err.find(Interruption(signal) + "; nothing was written"), std::string::npos) << run.err;
            EXPECT_EQ(LeftOver(dir.path(), {"x.mp4", "x.wav"}), std::vector<std::string>{});
            EXPECT_EQ(ReadAll(video), kEarlierVideo);
            EXPECT_EQ(ReadAll(dir / "x.wav"), kEarlierSound);
            ExpectNoEncoderLeft(fake);
        }
    }
}

// The terminal closed or SIGQUIT while frames are written: the run ends as
// the signal would have ended it, with no frame cut short.
TEST(RecordSignals, SignalsDuringFramesLeaveOnlyWholeFrames)
{
    PlainSignals();
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR2}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir frames;
        VelmoraProcess velmora({"--headless", "--frames", frames.path().string()});
        ASSERT_TRUE(WaitFor([&] { return !fs::is_empty(frames.path()); }, 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(velmora.pid(), signal);
        const Result run = velmora.Wait();
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_EQ(run.signal, 0) << "ended by the signal, not after cleaning up";
        EXPECT_EQ(BrokenFrames(frames.path()), std::vector<std::string>{});
    }
}

// `velmora --record x.mp4 --checksums | head -1`: the recording is cut short
// by the closed stdout, and says so; the process ends by SIGPIPE.
TEST(RecordSignals, ClosedStdoutDuringARecordingIsReportedAsSuch)
{
    FakeEncoder fake("fast");
    ScratchDir dir;
    const std::string video = dir / "x.mp4";
    RunningVelmora run({"--record", video, "--scale", "1", "--checksums"}, fake.variables());
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    run.CloseStdout();
    const Result result = run.Wait();
    EXPECT_EQ(result.signal, SIGPIPE) << "status " << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("cannot record " + video + ": stdout closed; nothing was written"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("SIGTERM"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Both passes of the encoder see our pipe and their standard descriptors,
// nothing else: none of the temporary files is theirs to write.
TEST(RecordSignals, EncoderInheritsOnlyItsStandardDescriptors)
{
    FakeEncoder fake("fast");
    ScratchDir dir;
    const Result run = RunVelmora({"--record", dir / "x.mp4", "--audio", dir / "x.wav", "--exit-after", "3"},
                                  fake.environment() + " 7>" + Quote(dir / "x.wav.inherited"));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* pass : {"encoder", "finisher"}) {
        const std::string listing = fake.Descriptors(pass);
        ASSERT_FALSE(listing.empty()) << pass;
        for (const std::string& entry : Lines(listing)) {
            const size_t arrow = entry.find(" -> ");
            if (arrow == std::string::npos)
                continue;  // "total 0"
            const size_t space = entry.rfind(' ', arrow - 1);
            const int fd = std::atoi(entry.substr(space + 1, arrow - space - 1).c_str());
            const std::string target = entry.substr(arrow + 4);
            // ls's own look at /proc/self/fd is the one other allowed.
            EXPECT_TRUE(fd <= 2 || target.rfind("/proc/", 0) == 0) << pass << ": " << entry;
        }
    }
}

// With PATH unset, ffmpeg is looked for where execvp would look (the
// system's default path), never in the current directory.
TEST(RecordSignals, UnsetPathLooksInTheSystemPathNotTheCurrentDirectory)
{
    ScratchDir dir;
    const fs::path impostor = dir.path() / "ffmpeg";
    WriteAll(impostor, "#!/bin/sh\ntouch \"$(dirname \"$0\")/impostor-ran\"\n");
    fs::permissions(impostor, fs::perms::owner_all);
    const Result run = RunVelmora({"--record", "x.mp4", "--exit-after", "2"}, "unset PATH;", "", "", dir.path().string());
    EXPECT_FALSE(fs::exists(dir.path() / "impostor-ran")) << run.err;
    if (fs::exists("/usr/bin/ffmpeg") || fs::exists("/bin/ffmpeg")) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GT(fs::file_size(dir.path() / "x.mp4"), 1000u);
    } else {
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("ffmpeg program is not on PATH"), std::string::npos) << run.err;
    }
}

// Many runs of --record (a fake encoder and, now and then, the real one),
// --audio and --frames, each hit by a random terminating signal (sometimes
// twice) at a random moment. A minute or so, so it runs only when
// VELMORA_SLOW_TESTS is set; VELMORA_SIGNAL_SEED repeats a failing series.
TEST(RecordSlow, RandomSignalsAtRandomMomentsLeaveNothingBehind)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || !*slow || std::string(slow) == "0")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to signal many runs";
    PlainSignals();
    const char* given = std::getenv("VELMORA_SIGNAL_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VELMORA_SIGNAL_SEED repeats the series)");
    std::mt19937 random(seed);
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                           SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
    const bool haveFfmpeg = !FindProgram("ffmpeg").empty();
    enum Kind { kFakeRecord, kAudio, kFrames, kRealRecord };
    const char* const kindNames[] = {"--record (fake ffmpeg)", "--audio", "--frames", "--record (ffmpeg)"};
    int stopped = 0;
    for (int run = 0; run < 60; run++) {
        const Kind kind = run % 6 == 5 && haveFfmpeg ? kRealRecord : static_cast<Kind>(run % 3);
        const int signal = signals[random() % std::size(signals)];
        // Up to about as long as such a run takes, so most land inside it.
        const int runMs[] = {200, 80, 200, 700};
        const int delayUs = static_cast<int>(random() % (runMs[kind] * 1000));
        const bool twice = random() % 4 == 0;
        SCOPED_TRACE("run " + std::to_string(run) + ": " + kindNames[kind] + ", " + strsignal(signal) +
                     (twice ? " twice" : "") + " after " + std::to_string(delayUs) + " us");
        FakeEncoder fake("fast");
        ScratchDir dir;
        const std::string video = dir / "x.mp4", sound = dir / "x.wav", frames = dir / "frames";
        WriteAll(video, kEarlierVideo);
        WriteAll(sound, kEarlierSound);
        std::vector<std::string> args = {"--headless", "--exit-after", "40"};
        if (kind == kFrames)
            args.insert(args.end(), {"--frames", frames});
        else if (kind == kAudio)
            args.insert(args.end(), {"--audio", sound});
        else
            args.insert(args.end(), {"--record", video, "--audio", sound, "--scale", "1"});
        VelmoraProcess velmora(args, kind == kRealRecord ? "" : fake.environment());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(velmora.pid(), signal);
        if (twice) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
            kill(velmora.pid(), signal);
        }
        ASSERT_TRUE(WaitFor([&] { return Ended(velmora.pid()); }, 10)) << "still running 10 s after the signal";
        const Result result = velmora.Wait();
        SCOPED_TRACE("status " + std::to_string(result.status) + ", stderr:\n" + result.err);
        EXPECT_EQ(LeftOver(dir.path(), {"x.mp4", "x.wav", "frames"}), std::vector<std::string>{});
        if (fs::exists(frames)) {
            EXPECT_EQ(BrokenFrames(frames), std::vector<std::string>{});
        }
        const bool wrote = result.err.find("velmora: wrote ") != std::string::npos;
        if (wrote) {
            // The signal came too late to stop it: whole files, a normal end.
            EXPECT_NE(ReadAll(sound), kEarlierSound);
            EXPECT_TRUE(result.status == 0 || result.status == 128 + signal);
        } else {
            stopped += kind != kFrames;
            EXPECT_EQ(ReadAll(video), kEarlierVideo);
            EXPECT_EQ(ReadAll(sound), kEarlierSound);
            if (kind != kFrames)
                EXPECT_EQ(result.status, 128 + signal);
            else
                EXPECT_TRUE(result.status == 0 || result.status == 128 + signal);
        }
        ExpectNoEncoderLeft(fake);
        if (HasFailure())
            break;
    }
    // Most signals must land inside a recording, or this proves little.
    EXPECT_GE(stopped, 10) << "recordings stopped by the signal";
}
