// The velmora binary when the world misbehaves: signals, a closed stdout, no
// display, no audio device, a full disk. Each run must end cleanly, give the
// screen back, say what happened and leave no half-written frame behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/frame_output.h"
#include "support/binary_runner.h"
#include "support/demo_fixture.h"

namespace fs = std::filesystem;

namespace {

// The calls that give the screen back, in the --trace log.
const char* const kGiveBack[] = {"FSOUND_Close()", "ShellFullScreen(main window, 21)", "ShellShowWindow(task bar, 5)",
                                 "GXCloseDisplay() = 1"};

void ExpectScreenGivenBack(const std::string& err)
{
    size_t at = 0;
    for (const char* call : kGiveBack) {
        const size_t found = err.find(std::string("velmora: ") + call, at);
        ASSERT_NE(found, std::string::npos) << call << " missing or out of order in\n"
                                            << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
        at = found;
    }
}

// Lines of the form "NNNN <16 hex digits>".
int CountChecksumLines(const std::string& out)
{
    const std::vector<std::string> lines = Lines(out);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.size() == 21; }));
}

// Warnings and failures on stderr.
std::vector<std::string> Complaints(const std::string& err)
{
    std::vector<std::string> lines = Warnings(err);
    for (const std::string& line : Lines(err))
        if (line.find("cannot") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Every frame in dir carries its final name only once whole: no
// temporaries, and every PNG ends with its closing chunk.
void ExpectOnlyWholeFrames(const fs::path& dir, int expectedCount)
{
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        ASSERT_EQ(entry.path().extension(), ".png") << name;
        const std::string bytes = ReadAll(entry.path());
        static const char kEnd[] = "IEND\xAE\x42\x60\x82";
        ASSERT_GE(bytes.size(), 8u) << name;
        EXPECT_EQ(bytes.compare(bytes.size() - 8, 8, kEnd, 8), 0) << name << " is cut short";
        ++pngs;
    }
    EXPECT_EQ(pngs, expectedCount);
}

} // namespace

// SIGINT or SIGTERM during --checksums and --frames ends the run cleanly
// (whole frames only, the screen given back) but never as a success: a
// script or a CI time-out must not take a cut list for the whole one. Only a
// signal that lands before the handlers are in place (at start-up) may still
// end the process by itself.
TEST(BinaryFaults, SignalsEndAnOutputRunCleanlyWith128PlusTheSignal)
{
    DataRoot root;
    struct Case {
        const char* when;
        const char* afterLine;  // checksum line prefix to wait for; null: at once
        int firstFrameAfter;    // the run must have stopped before this frame
    } const cases[] = {
        {"at start-up", nullptr, 419},
        {"in the intro", "0010 ", 139},
        {"in a scene", "0200 ", 419},
    };
    for (int signal : {SIGINT, SIGTERM}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + c.when);
            ScratchDir frames;
            RunningVelmora run({"--headless", "--checksums", "--trace", "--root", root.path(), "--frames", frames.path()});
            std::string line;
            while (c.afterLine && run.ReadLine(line) && line.rfind(c.afterLine, 0) != 0) {
            }
            run.Signal(signal);
            const Result result = run.Wait();
            if (c.afterLine || result.signal == 0) {
                EXPECT_EQ(result.signal, 0) << result.err.substr(0, 2000);
                EXPECT_EQ(result.status, 128 + signal) << result.err.substr(0, 2000);
            } else {
                EXPECT_EQ(result.signal, signal) << result.err.substr(0, 2000);
            }
            const int shown = CountChecksumLines(result.out);
            EXPECT_LT(shown, c.firstFrameAfter);
            EXPECT_TRUE(Complaints(result.err).empty()) << result.err.substr(0, 2000);
            ExpectOnlyWholeFrames(frames.path(), shown);
            if (c.afterLine)
                ExpectScreenGivenBack(result.err);
        }
    }
}

// Whether velmora itself (not the shell or env before it) runs with its
// handler for `signal` in place.
bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name != "velmora")
        return false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Each output alone counts: a frames folder without checksums, checksums
// without frames, checksums watched in a window. A played window with no
// output is the user quitting, as Escape is: status 0. The signal comes as
// soon as the run takes it, before or after the first frame.
TEST(BinaryFaults, SignalStatusDependsOnWhetherAnOutputWasCut)
{
    DataRoot root;
    ScratchDir frames;
    const std::string kWindow = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string environment;
        int expected;
    } const cases[] = {
        {"frames alone", {"--headless", "--trace", "--frames", frames.path()}, "", 128 + SIGTERM},
        {"checksums alone", {"--headless", "--checksums", "--trace"}, "", 128 + SIGTERM},
        {"checksums in a window", {"--window", "--checksums", "--trace"}, kWindow, 128 + SIGTERM},
        {"a played window", {"--window", "--mute", "--trace"}, kWindow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--root", root.path()});
        VelmoraProcess run(args, c.environment);
        ASSERT_TRUE(WaitFor([&] { return CatchesSignal(run.pid(), SIGTERM); }, 60));
        kill(run.pid(), SIGTERM);
        const Result result = run.Wait();
        EXPECT_EQ(result.status, c.expected) << result.err.substr(0, 2000);
        EXPECT_EQ(result.signal, 0) << result.err.substr(0, 2000);
        ExpectScreenGivenBack(result.err);
    }
}

TEST(BinaryFaults, ClosedStdoutEndsTheRunQuietlyBySigpipe)
{
    DataRoot root;
    ScratchDir frames;
    // As in `velmora --checksums | head -1`.
    RunningVelmora run({"--headless", "--checksums", "--trace", "--root", root.path(), "--frames", frames.path()});
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    run.CloseStdout();
    const Result result = run.Wait();
    EXPECT_EQ(result.signal, SIGPIPE) << "status " << result.status << "\n" << result.err.substr(0, 2000);
    EXPECT_TRUE(Complaints(result.err).empty()) << "a reader that leaves is no error";
    ExpectScreenGivenBack(result.err);
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(frames.path()))
        pngs += entry.path().extension() == ".png";
    EXPECT_LT(pngs, 419) << "the run stops once nobody reads";
    ExpectOnlyWholeFrames(frames.path(), pngs);
}

TEST(BinaryFaults, NoDisplayIsOneLineAndStatus1)
{
    DataRoot root;
    ScratchDir scratch;
    const fs::path frames = scratch.path() / "frames";
    // Checksums and frames alone would run headless: the window is asked for.
    const Result run = RunVelmora({"--window", "--checksums", "--root", root.path(), "--frames", frames.string()},
                                  "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    EXPECT_TRUE(!fs::exists(frames) || fs::is_empty(frames));
}

TEST(BinaryFaults, NoAudioDevicePlaysOnSilentlyWithOneWarning)
{
    DataRoot root;
    const Result run = RunVelmora({"--window", "--checksums", "--exit-after", "5", "--root", root.path()},
                                  "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver LSAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected;
    for (int f = 0; f < 5; ++f)
        expected.push_back(ChecksumLine(f, FullRun().checksums[f]));
    EXPECT_EQ(Lines(run.out), expected);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("without sound"), std::string::npos) << lines[0];
}

TEST(BinaryFaults, UnwritableFramesDirectoryIsRefusedWith2BeforeAnyFrame)
{
    const std::string launcher = UnprivilegedLauncher();
    if (launcher.empty())
        GTEST_SKIP() << "running as root without setpriv: no directory is unwritable";
    DataRoot root;
    OpenToOthers(root.path());
    ScratchDir scratch;
    const fs::path locked = scratch.path() / "locked";
    fs::create_directory(locked);
    OpenToOthers(scratch.path());
    // Anyone may look inside; nobody may write.
    fs::permissions(locked, fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    const Result run = RunVelmora({"--headless", "--checksums", "--root", root.path(), "--frames", locked.string()}, "", "",
                                  launcher);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The command line was fine: the reason, and no usage hint.
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("cannot write to frames directory " + locked.string() + ": Permission denied"),
              std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST(BinaryFaults, FullDiskForTheChecksumsIsReportedWithStatus1)
{
    DataRoot root;
    // Every write to /dev/full fails for want of space.
    const Result run = RunVelmora({"--headless", "--checksums", "--root", root.path()}, "", "/dev/full");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("cannot write checksums: No space left on device"), std::string::npos) << lines[0];
}

TEST(BinaryFaults, FullDiskForTheFramesKeepsEveryWrittenFrameWhole)
{
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace here (unshare -rm) for a small tmpfs to fill";
    DataRoot root;
    ScratchDir mount, saved;
    // Inside its own mount namespace: a tmpfs far too small for 419 frames,
    // the run, then a copy of what it left before the tmpfs goes away.
    const std::string script =
        "mount -t tmpfs -o size=96k velmora-full \"$1\" || exit 99; "
        "\"$2\" --headless --root \"$3\" --frames \"$1/frames\" 2>\"$4/err\" </dev/null; echo $? >\"$4/status\"; "
        "cp -a \"$1/frames\" \"$4/frames\"";
    const std::string command = "unshare -rm sh -c " + Quote(script) + " sh " + Quote(mount.path()) + " " +
                                Quote(Binary()) + " " + Quote(root.path()) + " " + Quote(saved.path());
    const int raw = std::system(command.c_str());
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 99)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const fs::path out = saved.path();
    EXPECT_EQ(ReadAll(out / "status"), "1\n");
    const std::vector<std::string> lines = Lines(ReadAll(out / "err"));
    ASSERT_EQ(lines.size(), 1u) << ReadAll(out / "err");
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/frames/frame-"), std::string::npos) << lines[0];
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(out / "frames"))
        pngs += entry.path().extension() == ".png";
    EXPECT_GT(pngs, 0);
    EXPECT_LT(pngs, 419);
    ExpectOnlyWholeFrames(out / "frames", pngs);
}
