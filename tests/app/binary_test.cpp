// The velmora binary as a user runs it: options, exit status, stdout, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/frame_output.h"
#include "platform/output/surface_png.h"
#include "support/binary_runner.h"
#include "support/demo_fixture.h"

namespace fs = std::filesystem;

namespace {

// Builds the stdout the binary should print for its first frames: one ChecksumLine per frame,
// taken in order from FullRun's checksums, so frames 0 to frames-1. Zero gives an empty list,
// which is what a run stopped by --exit-after 0 must print.
std::vector<std::string> ExpectedChecksumLines(int frames)
{
    std::vector<std::string> lines;
    for (int f = 0; f < frames; ++f)
        lines.push_back(ChecksumLine(f, FullRun().checksums[f]));
    return lines;
}

} // namespace

TEST(Binary, HeadlessRunPrintsAChecksumPerFrameAndWritesEveryFrame)
{
    DataRoot root;
    ScratchDir frames;
    // The two parent folders do not exist yet, so the run has to create the whole path itself. The
    // listing below reads this folder, not the scratch root, where the expected copies go.
    const fs::path dir = frames.path() / "new" / "frames";  // created on demand
    const Result run = RunVelmora({"--headless", "--checksums", "--root", root.path(), "--frames", dir.string()});
    // ASSERT rather than EXPECT: without a clean exit the frame folder may not exist, and the
    // directory_iterator below would throw.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The binary shows exactly what the in-process run showed.
    EXPECT_EQ(Lines(run.out), ExpectedChecksumLines(419));

    // Counts only .png entries, so another file left in the folder does not change the count. 419
    // pictures means frames 0 to 418, and the two exists checks pin that range from both ends.
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, 419);
    EXPECT_TRUE(fs::exists(dir / "frame-0418.png"));
    EXPECT_FALSE(fs::exists(dir / "frame-0419.png"));
    // Each kept frame is encoded again here from the in-process surface with the same
    // WriteSurfacePng. The copy goes into the scratch root beside the frame folder, so it adds
    // nothing to the count above, and the two PNG files are then compared byte for byte.
    for (size_t k = 0; k < std::size(kFullRunKeptFrames); ++k) {
        const int frame = kFullRunKeptFrames[k];
        char name[32];
        // Four digits, zero padded: frame 7 gives frame-0007.png, the same spelling the existence
        // checks above use.
        std::snprintf(name, sizeof name, "frame-%04d.png", frame);
        const fs::path expected = frames.path() / ("expected-" + std::string(name));
        std::string error;
        ASSERT_TRUE(WriteSurfacePng(expected.string(), FullRun().keptSurfaces[k].data(), &error)) << error;
        EXPECT_EQ(ReadAll(dir / name), ReadAll(expected)) << name;
    }
}

TEST(Binary, ExitAfterStopsAtThatFrameWithStatus0)
{
    DataRoot root;
    // With 0, a stop before any frame must still exit 0 and leave stdout empty. With 1 and 150,
    // exactly N checksum lines must come out and none past the stop.
    for (int n : {0, 1, 150}) {
        const Result run = RunVelmora({"--headless", "--checksums", "--root", root.path(), "--exit-after", std::to_string(n)});
        EXPECT_EQ(run.status, 0) << n << ": " << run.err;
        EXPECT_EQ(Lines(run.out), ExpectedChecksumLines(n)) << n;
    }
}

// A bad command line ends with the usage hint; a set-up the system refuses
// (a missing root, an unusable folder) does not: the command line was fine.
TEST(Binary, BadCommandLinesAndSetUpsExitWith2BeforeAnythingIsShown)
{
    DataRoot root;
    ScratchDir scratch;
    const std::string unborn = (scratch.path() / "unborn").string();
    const std::string aFile = (scratch.path() / "file").string();
    // A regular file, so that using it as --root or --frames, or as the parent of one, is refused
    // by the system at set-up rather than by the parser.
    std::ofstream(aFile) << "not a directory";
    // usage says whether stderr must end with the help hint, which decides whether two error lines
    // are expected or one.
    struct Case {
        std::vector<std::string> args;
        bool usage;
    };
    // Besides unknown or malformed options, the list covers conflicts (--window with --headless, a
    // value given twice, --scale without a window) and a valid --frames folder paired with a bad
    // --scale. It also covers roots and frame folders that are missing or are a regular file.
    const Case cases[] = {
        {{"--bogus"}, true},
        {{"--fulscreen"}, true},
        {{"--scale", "0"}, true},
        {{"--scale", "banana"}, true},
        {{"--exit-after", "-1"}, true},
        {{"--exit-after", "99999999999"}, true},
        {{"--exit-after"}, true},
        {{"--window", "--headless"}, true},
        {{"--headless", "stray"}, true},
        {{"--headless", "--", "--checksums"}, true},
        {{"--root", "a", "--root", "b"}, true},
        {{"--headless", "--frames", unborn, "--scale", "0"}, true},
        {{"--headless", "--root", (scratch.path() / "no-such-root").string()}, false},
        {{"--headless", "--root", aFile}, false},
        {{"--headless", "--root", root.path(), "--frames", aFile}, false},
        {{"--headless", "--root", root.path(), "--frames", aFile + "/sub"}, false},
        {{"--bench", "--checksums"}, true},
        {{"--json"}, true},
        // Unpaced with nobody to quit them, these would run until the disk is full.
        {{"--checksums", "--loop"}, true},
        {{"--frames", unborn, "--loop"}, true},
        {{"--headless", "--loop"}, true},
    };
    // joined only labels failure messages with the arguments of the failing case.
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += " " + a;
        const Result run = RunVelmora(c.args);
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        const std::vector<std::string> lines = Lines(run.err);
        // ASSERT before reading lines[0] and lines[1], so a short stderr stops this case instead
        // of indexing past the end.
        ASSERT_EQ(lines.size(), c.usage ? 2u : 1u) << joined << "\n" << run.err;
        // rfind at position 0 tests for a prefix: every first error line starts with the program
        // name and a colon.
        EXPECT_EQ(lines[0].rfind("velmora: ", 0), 0u) << joined;
        if (c.usage) {
            EXPECT_EQ(lines[1], "Try 'velmora --help' for more information.") << joined;
        }
    }
    // The case that pairs the unborn --frames folder with a bad --scale must be refused before the
    // folder is made, so nothing touches the disk on a bad command line.
    EXPECT_FALSE(fs::exists(unborn));
}

// Speed is not checked here, only that every part of the report is there.
TEST(Binary, BenchReportsEveryScenePlayedInFull)
{
    DataRoot root;
    const Result text = RunVelmora({"--bench", "--root", root.path()});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> lines = Lines(text.out);
    // The row for a scene is the first line that starts with its number and a space; the space
    // keeps "1 " from matching a line that begins "10".
    for (int scene = 1; scene <= 8; ++scene) {
        const std::string prefix = std::to_string(scene) + " ";
        const auto row = std::find_if(lines.begin(), lines.end(),
                                      [&prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        ASSERT_NE(row, lines.end()) << "scene " << scene << "\n" << text.out;
        std::istringstream fields(*row);
        // A row that cannot be read leaves frames at 0 and fails the frame check, even though
        // worst and mean would both stay at -1 and pass the comparison.
        int number = 0, frames = 0;
        double mean = -1, worst = -1, coarse = 0;
        fields >> number >> frames >> mean >> worst >> coarse;
        EXPECT_EQ(frames, 35) << *row;
        EXPECT_GE(worst, mean) << *row;
        // The last column must read the same count for every scene; unlike the timings, it does
        // not vary from run to run.
        EXPECT_EQ(coarse, 3726) << *row;
    }
    for (const char* part : {"start-up", "intro", "whole run", "pace"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part;

    // The JSON form is checked by its opening brace, by its last line being the closing brace, and
    // by key fragments found with a plain substring search, not by parsing.
    const Result json = RunVelmora({"--bench", "--json", "--root", root.path()});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(Lines(json.out).back(), "}");
    for (int scene = 1; scene <= 8; ++scene)
        EXPECT_NE(json.out.find("{\"scene\": " + std::to_string(scene) + ", \"frames\": 35,"), std::string::npos) << scene;
    // 280 is the eight scenes of 35 frames each, summed.
    for (const char* key : {"\"allScenes\": {\"frames\": 280,", "\"intro\": {\"frames\": 138,", "\"startupMs\": ",
                            "\"totalMs\": ", "\"midpointTraces\": ", "\"blocksSplit\": ", "\"holdsPace\": "})
        EXPECT_NE(json.out.find(key), std::string::npos) << key;
}

TEST(Binary, HelpAndVersionGoToStdout)
{
    const Result help = RunVelmora({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help must start with the usage line and list --exit-after with its argument, and it must
    // write nothing to stderr.
    EXPECT_EQ(help.out.rfind("Usage: velmora", 0), 0u);
    EXPECT_NE(help.out.find("--exit-after N"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Result version = RunVelmora({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmora ", 0), 0u);
    EXPECT_EQ(Lines(version.out).size(), 1u);

    // The short forms say the same.
    EXPECT_EQ(RunVelmora({"-h"}).out, help.out);
    EXPECT_EQ(RunVelmora({"-V"}).out, version.out);
}

TEST(Binary, WindowPathRunsUnderSdlsOffscreenDrivers)
{
    DataRoot root;
    // The offscreen driver loads and unloads the system's EGL stack, which
    // leaks a few kilobytes of its own; leak checking of our code is left to
    // the headless runs.
    const std::string drivers = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0";
    const Result window = RunVelmora({"--window", "--scale", "2", "--checksums", "--exit-after", "4", "--root", root.path()},
                                     drivers);
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(Lines(window.out), ExpectedChecksumLines(4)) << window.err;
    // Full screen shows what it plays; checksums there would run headless.
    const Result fullScreen = RunVelmora({"--exit-after", "4", "--root", root.path()}, drivers);
    EXPECT_EQ(fullScreen.status, 0) << fullScreen.err;
    EXPECT_EQ(fullScreen.out, "");
}

// Checksums and frames are for reading, not watching: they run headless
// unless --window asks for a window, so no display is needed.
TEST(Binary, ChecksumsAndFramesNeedNoDisplayUnlessAWindowIsAskedFor)
{
    DataRoot root;
    ScratchDir frames;
    // SDL cannot find a driver by this name, so any attempt to open a display fails. The two
    // output-only runs pass only if they never try.
    const std::string noDisplay = "SDL_VIDEODRIVER=no-such-driver";
    const Result sums = RunVelmora({"--checksums", "--exit-after", "3", "--root", root.path()}, noDisplay);
    EXPECT_EQ(sums.status, 0) << sums.err;
    EXPECT_EQ(sums.err, "");
    EXPECT_EQ(Lines(sums.out), ExpectedChecksumLines(3));

    const Result pictures = RunVelmora({"--frames", frames.path().string(), "--exit-after", "2", "--root", root.path()},
                                       noDisplay);
    EXPECT_EQ(pictures.status, 0) << pictures.err;
    // --exit-after 2 gives frames 0 and 1, so frame-0001.png is the last picture written.
    EXPECT_TRUE(fs::exists(frames.path() / "frame-0001.png"));

    const Result window = RunVelmora({"--window", "--checksums", "--exit-after", "3", "--root", root.path()}, noDisplay);
    // Status 1, not 2: the command line is valid, and the failure comes from the system at run
    // time, before any checksum is printed.
    EXPECT_EQ(window.status, 1) << window.err;
    EXPECT_EQ(window.out, "");
    EXPECT_NE(window.err.find("cannot open a display"), std::string::npos) << window.err;
}

TEST(Binary, TakesTheScreenAndGivesItBackOnEveryWayOut)
{
    // The set-up calls the trace must show, in this order, before the first frame.
    const std::vector<std::string> before = {
        "GXOpenDisplay((nil), 1) = 1",
        "GXOpenInput() = 1",
        "ShellStockObject(0) = white brush",
        "ShellRegisterClass(style 3, class \"velmora\") = true",
        "ShellCreateWindow(ex 0x8, \"velmora\", \"velmora\", 0x10000000, 0, 0, 240 x 320, parent null) = main window",
        "ShellFindWindow(\"HHTaskBar\", \"(null)\") = task bar",
        "ShellFullScreen(main window, 42)",
        "ShellShowWindow(task bar, 0)",
        "ShellShowWindow(main window, 1)",
        "ShellUpdateWindow(main window)",
        "FSOUND_SetMixer(8)",
        "FSOUND_Init(22050, 16, 0)",
        "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = song",
        "FMUSIC_SetMasterVolume(song, 128)",
        "FMUSIC_PlaySong(song)",
        "FSOUND_Stream_Play(-1, null) = -1",
    };
    // The tear-down calls that must follow: sound is released first, then the screen and input.
    const std::vector<std::string> after = {
        "FMUSIC_FreeSong(song)",
        "FSOUND_Stream_Close(null)",
        "FSOUND_Close()",
        "ShellFullScreen(main window, 21)",
        "ShellShowWindow(task bar, 5)",
        "GXCloseInput() = 1",
        "GXCloseDisplay() = 1",
    };
    DataRoot root;
    // Three stops: before any frame, partway through, and far past the run's last frame. Every one
    // of them must leave the same tear-down. Only the longest run reaches the extra song call,
    // which goes between set-up and tear-down.
    for (const char* exitAfter : {"0", "200", "100000"}) {
        const Result run = RunVelmora({"--headless", "--trace", "--root", root.path(), "--exit-after", exitAfter});
        ASSERT_EQ(run.status, 0) << exitAfter;
        std::vector<std::string> calls;
        for (const std::string& line : Lines(run.err)) {
            // Every stderr line of a traced run is taken to carry the "velmora: " prefix, which is
            // cut off here before the calls are compared.
            const std::string call = line.substr(std::string("velmora: ").size());
            // Calls repeated each frame, and the timing lines, are dropped, so the remaining list
            // does not depend on how many frames ran.
            const bool perFrame = call.rfind("TickCount", 0) == 0 || call.rfind("SleepMs", 0) == 0 ||
                                  call.rfind("KeyState", 0) == 0 || call.rfind("GXBeginDraw", 0) == 0 ||
                                  call.rfind("GXEndDraw", 0) == 0 || call.rfind("FramePresented", 0) == 0 ||
                                  call.rfind("Platform", 0) == 0 || call.rfind("timing: ", 0) == 0;
            if (!perFrame)
                calls.push_back(call);
        }
        std::vector<std::string> expected = before;
        if (std::string(exitAfter) == "100000")
            expected.push_back("FMUSIC_SetOrder(song, 7)");
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(calls, expected) << "--exit-after " << exitAfter;
    }
}

// Regression guard for the whole product: every frame of a run with the
// default data set, as the build generates it. Any change to rendering,
// data generation or the driver that moves a pixel shows up here, frame by
// frame. To regenerate deliberately, once every other test passes:
//   build/src/velmora --headless --checksums > tests/app/golden/default_data_run.txt
TEST(Binary, DefaultDataRunMatchesTheRecordedChecksums)
{
    const Result run = RunVelmora({"--headless", "--checksums"});
    ASSERT_EQ(run.status, 0) << run.err;
    // VELMORA_TESTS_DIR locates the golden file. Its size is checked before the comparison, so an
    // empty or truncated file fails outright instead of matching a short run.
    const std::vector<std::string> expected = Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app/golden/default_data_run.txt"));
    ASSERT_EQ(expected.size(), 419u);
    const std::vector<std::string> actual = Lines(run.out);
    ASSERT_EQ(actual.size(), expected.size());
    // Compares line by line, so a failure names each frame whose checksum moved, not just the
    // first.
    for (size_t f = 0; f < expected.size(); ++f)
        EXPECT_EQ(actual[f], expected[f]) << "frame " << f;
}
