// The velmora binary at the edges of its process: standard descriptors
// closed or full, memory running out, hostile names in paths and planted
// links in the frames folder.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/sanitizer.h"
#include "support/demo_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs velmora in dir with the shell redirections given (each replaces the
// usual one for its descriptor).
Result RunRedirected(const fs::path& dir, const std::vector<std::string>& args, const std::string& redirections)
{
    std::string command = "cd " + Quote(dir.string()) + " && exec " + Quote(Binary());
    for (const std::string& a : args)
        command += " " + Quote(a);
    const auto has = [&](const char* r) { return redirections.find(r) != std::string::npos; };
    command += std::string(has("<&-") ? "" : " </dev/null") + (has(">&-") && !has("2>&-") ? "" : " >.out") +
               (has("2>&-") ? "" : " 2>.err") + " " + redirections;
    Result result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = ReadAll(dir / ".out");
    result.err = ReadAll(dir / ".err");
    fs::remove(dir / ".out");
    fs::remove(dir / ".err");
    return result;
}

// Nothing but printable text and line ends reaches the terminal.
void ExpectNoControlCharacters(const std::string& text)
{
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
    });
    EXPECT_EQ(control, text.end()) << "control character at " << (control - text.begin()) << " in\n" << text;
}

} // namespace

// A file opened by the run never takes descriptor 0, 1 or 2, so nothing
// meant for the terminal lands in it. Checksums with stdout closed are
// refused: a check run whose results go nowhere must not look passed.
TEST(BinaryStreams, ClosedStandardDescriptorsNeverReceiveFiles)
{
    DataRoot root(MusicFile::kMissing);  // a warning on stderr while the soundtrack is open
    struct Case {
        const char* redirections;
        bool checksums;
        int status;
    };
    const Case cases[] = {
        {">&-", true, 2},
        {">&-", false, 0},
        {"2>&-", true, 0},
        {"<&-", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirections);
        ScratchDir scratch;
        std::vector<std::string> args = {"--headless", "--exit-after", "3", "--root", root.path(), "--audio", "a.wav"};
        if (c.checksums)
            args.push_back("--checksums");
        const Result run = RunRedirected(scratch.path(), args, c.redirections);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("--checksums needs an open standard output"), std::string::npos) << run.err;
            EXPECT_TRUE(fs::is_empty(scratch.path()));
            continue;
        }
        const std::string wav = ReadAll(scratch.path() / "a.wav");
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
        EXPECT_EQ(wav.find("velmora"), std::string::npos) << "terminal text in the soundtrack";
        EXPECT_EQ(wav.find("0000 "), std::string::npos) << "checksums in the soundtrack";
        if (c.checksums) {
            EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;
        }
    }
}

// stdout on a full disk: what was asked for never arrived, so the status
// says so and stderr says why.
TEST(BinaryStreams, LostStdoutEndsWithStatus1AndAReason)
{
    DataRoot root;
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--version"},
        {"--bench", "--root", root.path()},
        {"--bench", "--json", "--root", root.path()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Result run = RunVelmora(args, "", "/dev/full");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    }
}

// Under a memory limit the run either cannot start at all, ends with one
// line and status 1, or plays; never an abort of its own, never a temporary
// left, never a warning that blames the data (a module the player had no
// memory to build is not a bad module), and the old soundtrack is kept
// unless a whole new one replaces it. A few limits leave the loader enough
// but the C++ runtime's start-up (before main, before any code of ours) too
// little to raise an exception, and it aborts with its own one line: that
// run never started.
TEST(BinaryStreams, OutOfMemoryIsOneLineAndStatus1)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space; no address-space limit can run it";
    DataRoot root;
    int outOfMemory = 0;
    for (int megabytes = 8; megabytes <= 96; ++megabytes) {
        SCOPED_TRACE(megabytes);
        ScratchDir scratch;
        const fs::path wav = scratch.path() / "a.wav";
        WriteAll(wav, "old sound");
        const auto onlyTheOldSound = [&] {
            return ReadAll(wav) == "old sound" && std::distance(fs::directory_iterator(scratch.path()), {}) == 1;
        };
        const Result run = RunVelmora(
            {"--headless", "--checksums", "--exit-after", "2", "--root", root.path(), "--audio", wav.string()},
            "ulimit -v " + std::to_string(megabytes * 1024) + ";");
        if (run.status == 127)
            continue;  // the loader could not map the libraries
        if (run.status == 128 + SIGABRT && run.err == "terminate called without an active exception\n" &&
            run.out.empty() && onlyTheOldSound())
            continue;  // the runtime could not start
        ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.err;
        if (run.status == 1) {
            EXPECT_EQ(run.err, "velmora: out of memory\n");
            EXPECT_TRUE(onlyTheOldSound()) << "a temporary was left, or the old file replaced";
            ++outOfMemory;
        } else {
            EXPECT_TRUE(Warnings(run.err).empty()) << run.err;
            EXPECT_NE(ReadAll(wav), "old sound");
        }
    }
    EXPECT_GT(outOfMemory, 0) << "no limit met the run short of memory";
}

// Control characters in paths show as '?' in every message: refusals,
// loader and music warnings, the recorder's summary.
TEST(BinaryStreams, PathsWithControlCharactersPrintAsQuestionMarks)
{
    DataRoot root(MusicFile::kMissing);
    ScratchDir scratch;
    const std::string hostile = "\x1b[2J\a";
    const fs::path linkedRoot = scratch.path() / ("root" + hostile);
    fs::create_directory_symlink(root.path(), linkedRoot);
    const std::string wav = (scratch.path() / ("out" + hostile + ".wav")).string();
    const std::string missing = (scratch.path() / ("none" + hostile)).string();
    WriteAll(scratch.path() / "file", "x");
    const std::string underFile = (scratch.path() / "file" / ("f" + hostile)).string();
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--checksums", "--exit-after", "2", "--root", linkedRoot.string(), "--audio", wav},
        {"--headless", "--root", missing},
        {"--headless", "--root", root.path(), "--frames", underFile},
        {"--headless", "--root", root.path(), "--audio", underFile + ".wav"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const Result run = RunVelmora(args);
        ExpectNoControlCharacters(run.err);
        EXPECT_NE(run.err.find("?[2J?"), std::string::npos) << run.err;
    }
}

// A data root that cannot be used says why: missing, a file, a loop, a
// folder that may not be entered.
TEST(BinaryStreams, UnusableDataRootSaysWhy)
{
    ScratchDir scratch;
    fs::create_symlink("loop", scratch.path() / "loop");
    WriteAll(scratch.path() / "file", "x");
    struct Case {
        std::string root, expected;
    };
    const Case cases[] = {
        {(scratch.path() / "loop").string(), "cannot be used: Too many levels of symbolic links"},
        {(scratch.path() / "none").string(), "does not exist"},
        {(scratch.path() / "file").string(), "is not a directory"},
    };
    for (const Case& c : cases) {
        const Result run = RunVelmora({"--headless", "--root", c.root});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("data root '" + c.root + "' " + c.expected), std::string::npos) << run.err;
    }
    const std::string launcher = UnprivilegedLauncher();
    if (launcher.empty())
        GTEST_SKIP() << "running as root without setpriv: every folder can be entered";
    ScratchDir lockedScratch;
    const fs::path locked = lockedScratch.path() / "locked";
    fs::create_directory(locked);
    OpenToOthers(lockedScratch.path());
    fs::permissions(locked, fs::perms::none);
    const Result run = RunVelmora({"--headless", "--root", locked.string()}, "", "", launcher);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("data root '" + locked.string() + "' cannot be used: Permission denied"), std::string::npos)
        << run.err;
}

// Frames go through new private temporaries: a link planted at a temporary's
// old fixed name or at a final name is never written through, a link at the
// final name is replaced, and two runs into one folder do not collide.
TEST(BinaryFramesFolder, PlantedLinksAreNeverWrittenThrough)
{
    DataRoot root;
    ScratchDir scratch;
    const fs::path frames = scratch.path() / "frames";
    fs::create_directory(frames);
    WriteAll(scratch.path() / "victim", "keep");
    fs::create_symlink("../victim", frames / "frame-0000.png.part");
    fs::create_symlink("../victim", frames / "frame-0001.png");
    const std::vector<std::string> args = {"--headless", "--exit-after", "40", "--root", root.path(), "--frames",
                                           frames.string()};
    VelmoraProcess first(args), second(args);
    const Result a = first.Wait(), b = second.Wait();
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(ReadAll(scratch.path() / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(frames / "frame-0001.png"));
    fs::remove(frames / "frame-0000.png.part");
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(frames)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name[0], '.') << "temporary left: " << name;
        const std::string bytes = ReadAll(entry.path());
        ASSERT_GE(bytes.size(), 8u) << name;
        EXPECT_EQ(bytes.compare(bytes.size() - 8, 8, "IEND\xAE\x42\x60\x82", 8), 0) << name << " is cut short";
        ++pngs;
    }
    EXPECT_EQ(pngs, 40);
}
