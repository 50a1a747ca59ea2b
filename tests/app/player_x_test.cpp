// The live player under a real X server (Xvfb), bare and with a window
// manager: full screen fills the screen with the picture, the keys do what
// they say when sent as real key events, and a window fits the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "support/binary_runner.h"
#include "support/rgb_png.h"
#include "support/scratch_dir.h"
#include "support/x_display.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictureTop = 30;  // surface line of the picture's first row
constexpr int kPictureWidth = 320;
constexpr int kPictureLines = 176;

struct ScreenSetup {
    int width, height;
    XDisplay::Manager manager;
    int factor;  // the picture's whole factor in full screen
};

std::string Describe(const ScreenSetup& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) +
           (s.manager == XDisplay::Manager::kOpenbox ? " with openbox" : " bare");
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Where a screen differs from the surface PNG's picture enlarged by
// `factor` with nearest neighbour and centred on black: the count of
// pixels and the box around them; -1 pixels when the PNG cannot be read.
struct Difference {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    std::string first;
};

Difference DifferenceFromFilled(const Screen& screen, const std::string& png, int factor)
{
    Difference d;
    int width = 0, height = 0;
    const std::vector<uint8_t> surface = ReadRgbPng(png, &width, &height);
    if (surface.empty() || width != kPictureWidth || height != 240) {
        d.pixels = -1;
        d.first = "cannot read " + png;
        return d;
    }
    const int left = (screen.width - kPictureWidth * factor) / 2;
    const int top = (screen.height - kPictureLines * factor) / 2;
    d.left = screen.width;
    d.top = screen.height;
    for (int y = 0; y < screen.height; y++) {
        for (int x = 0; x < screen.width; x++) {
            uint32_t expected = 0;
            const int px = x - left, py = y - top;
            if (px >= 0 && py >= 0 && px < kPictureWidth * factor && py < kPictureLines * factor) {
                const size_t i = (static_cast<size_t>(kPictureTop + py / factor) * kPictureWidth + px / factor) * 3;
                expected = uint32_t{surface[i]} << 16 | uint32_t{surface[i + 1]} << 8 | surface[i + 2];
            }
            const uint32_t shown = screen.At(x, y);
            if (shown == expected)
                continue;
            if (d.pixels++ == 0) {
                std::ostringstream first;
                first << " first at (" << x << ", " << y << "): shown " << std::hex << shown << ", expected "
                      << expected;
                d.first = first.str();
            }
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
}

// The screen is the PNG's picture, filled as above, pixel for pixel.
testing::AssertionResult ShowsPictureFilled(const Screen& screen, const std::string& png, int factor)
{
    const Difference d = DifferenceFromFilled(screen, png, factor);
    if (d.pixels == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << d.pixels << " pixels differ;" << d.first;
}

// "WxH" of a window as X has it now.
std::string Geometry(const XDisplay& x, unsigned long window)
{
    const std::string out = x.Run("xdotool getwindowgeometry " + std::to_string(window));
    const size_t at = out.find("Geometry: ");
    if (at == std::string::npos)
        return out;
    const size_t from = at + std::string("Geometry: ").size();
    return out.substr(from, out.find('\n', from) - from);
}

bool GeometryBecomes(const XDisplay& x, unsigned long window, const std::string& size)
{
    return WaitFor([&] { return Geometry(x, window) == size; }, 5);
}

// The screenshot names in a directory.
std::vector<std::string> Pictures(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What --frames writes for one frame of a headless run.
std::string FramesOutput(int frame, const ScratchDir& scratch)
{
    const std::string dir = scratch / ("frames-" + std::to_string(frame));
    const Result run = RunVelmora({"--headless", "--frames", dir, "--exit-after", std::to_string(frame + 1)});
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.png", frame);
    return run.status == 0 ? ReadAll(dir + name) : std::string();
}

// Reads checksum lines until frame `frame` has been presented.
bool ReadUntilFrame(RunningVelmora& run, int frame)
{
    for (std::string line; run.ReadLine(line);)
        if (std::atoi(line.c_str()) >= frame)
            return true;
    return false;
}

// "1600x880" as the program writes it: "1600 x 880".
std::string Spaced(const std::string& size) { return size.substr(0, size.find('x')) + " x " + size.substr(size.find('x') + 1); }

// The top-left corner of a window's inside on the root.
bool WindowCorner(const XDisplay& x, unsigned long window, int* left, int* top)
{
    const std::string info = x.Run("xwininfo -id " + std::to_string(window));
    const size_t xAt = info.find("Absolute upper-left X:");
    const size_t yAt = info.find("Absolute upper-left Y:");
    if (xAt == std::string::npos || yAt == std::string::npos)
        return false;
    *left = std::atoi(info.c_str() + xAt + 22);
    *top = std::atoi(info.c_str() + yAt + 22);
    return true;
}

// The window and the frame its manager gave it lie wholly on the screen.
testing::AssertionResult OnScreenWithItsFrame(const XDisplay& x, unsigned long window, int screenWidth,
                                              int screenHeight)
{
    int left = 0, top = 0, fl = 0, fr = 0, ft = 0, fb = 0;
    if (!WindowCorner(x, window, &left, &top))
        return testing::AssertionFailure() << "xwininfo names no corner";
    const std::string extents = x.Run("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    if (const size_t at = extents.find("= "); at != std::string::npos)
        std::sscanf(extents.c_str() + at, "= %d, %d, %d, %d", &fl, &fr, &ft, &fb);
    const std::string size = Geometry(x, window);
    const int width = std::atoi(size.c_str());
    const int height = std::atoi(size.c_str() + size.find('x') + 1);
    if (left - fl >= 0 && top - ft >= 0 && left + width + fr <= screenWidth && top + height + fb <= screenHeight)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << size << " at (" << left << ", " << top << ") with the frame " << fl << ", "
                                       << fr << ", " << ft << ", " << fb << " leaves the " << screenWidth << " x "
                                       << screenHeight << " screen";
}

// A part of a screenshot.
Screen Crop(const Screen& screen, int left, int top, int width, int height)
{
    Screen part;
    if (left < 0 || top < 0 || left + width > screen.width || top + height > screen.height)
        return part;
    part.width = width;
    part.height = height;
    for (int y = 0; y < height; ++y) {
        const auto row = screen.rgb.begin() + (static_cast<ptrdiff_t>(top + y) * screen.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + width * 3);
    }
    return part;
}

class PlayerOnX : public testing::TestWithParam<ScreenSetup> {};

} // namespace

// Full screen, paused, shows the frame scaled by the whole factor and
// centred; Space freezes it; S saves it as --frames would, never over an
// earlier picture, and says so on screen for a moment; F toggles full
// screen; Q quits with status 0.
TEST_P(PlayerOnX, FullScreenFillsTheScreenAndTheKeysWork)
{
    const ScreenSetup setup = GetParam();
    SCOPED_TRACE(Describe(setup));
    XDisplay x(setup.width, setup.height, setup.manager);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("player");
    const std::string shots = scratch / "shots";
    fs::create_directory(shots);
    // --exit-after bounds a run whose keys fail; a paused run presents nothing.
    RunningVelmora run({"--fullscreen", "--mute", "--checksums", "--exit-after", "400"}, {x.Environment(), XDisplay::kNoLeakCheck}, shots);
    const unsigned long window = x.WaitForWindow(10);
    ASSERT_NE(window, 0u);
    const std::string screenSize = std::to_string(setup.width) + "x" + std::to_string(setup.height);
    EXPECT_TRUE(GeometryBecomes(x, window, screenSize)) << Geometry(x, window);

    ASSERT_TRUE(ReadUntilFrame(run, 40));
    x.Key("space");
    Pause(0.3);
    x.Key("s");
    ASSERT_TRUE(WaitFor([&] { return Pictures(shots).size() == 1; }, 5));
    const std::string picture = Pictures(shots)[0];
    int frame = -1;
    char rest[8] = {};
    ASSERT_EQ(std::sscanf(picture.c_str(), "velmora-%4d%7s", &frame, rest), 2) << picture;
    ASSERT_EQ(picture, "velmora-" + picture.substr(8, 4) + ".png");
    EXPECT_GE(frame, 40);

    // The notice of the saved picture covers the picture's top left corner
    // a moment; then the screen is the saved picture again.
    const Difference notice = DifferenceFromFilled(x.Shot(), shots + "/" + picture, setup.factor);
    EXPECT_GT(notice.pixels, 0) << "the notice shows";
    const int pictureLeft = (setup.width - kPictureWidth * setup.factor) / 2;
    const int pictureTop = (setup.height - kPictureLines * setup.factor) / 2;
    EXPECT_GE(notice.left, pictureLeft);
    EXPECT_GE(notice.top, pictureTop);
    EXPECT_LT(notice.right, setup.width * 3 / 4) << "within the top left of the picture";
    EXPECT_LT(notice.bottom, pictureTop + kPictureLines * setup.factor / 4);
    Pause(2.2);
    const Screen paused = x.Shot();
    Pause(1.0);
    const Screen later = x.Shot();
    ASSERT_EQ(paused.width, setup.width);
    EXPECT_TRUE(paused.rgb == later.rgb) << "Space pauses the picture";
    EXPECT_TRUE(ShowsPictureFilled(paused, shots + "/" + picture, setup.factor)) << "the notice faded out";
    const std::string saved = ReadAll(shots + "/" + picture);
    EXPECT_EQ(saved, FramesOutput(frame, scratch)) << "the screenshot is what --frames writes for frame " << frame;

    x.Key("s");
    const std::string second = "velmora-" + picture.substr(8, 4) + "-2.png";
    ASSERT_TRUE(WaitFor([&] { return Pictures(shots).size() == 2; }, 5));
    EXPECT_EQ(ReadAll(shots + "/" + second), saved) << "a second press keeps the first picture";
    EXPECT_EQ(ReadAll(shots + "/" + picture), saved);

    x.Key("f");
    EXPECT_TRUE(WaitFor([&] { return Geometry(x, window) != screenSize; }, 5)) << "F leaves full screen";
    x.Key("f");
    EXPECT_TRUE(GeometryBecomes(x, window, screenSize)) << "F comes back to full screen";
    // The second picture's notice fades meanwhile.
    EXPECT_TRUE(WaitFor([&] { return ShowsPictureFilled(x.Shot(), shots + "/" + picture, setup.factor); }, 4))
        << "still paused, refilled";

    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Q quits";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "velmora: saved the picture as ./" + picture + "\nvelmora: saved the picture as ./" + second + "\n")
        << "nothing but the two pictures is reported";
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerOnX,
                         testing::Values(ScreenSetup{1920, 1080, XDisplay::Manager::kNone, 6},
                                         ScreenSetup{1920, 1080, XDisplay::Manager::kOpenbox, 6},
                                         ScreenSetup{1280, 800, XDisplay::Manager::kNone, 4},
                                         ScreenSetup{1280, 800, XDisplay::Manager::kOpenbox, 4}),
                         [](const testing::TestParamInfo<ScreenSetup>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.manager == XDisplay::Manager::kOpenbox ? "Openbox" : "Bare");
                         });

// Period steps one frame on and comma one back, pausing first; each step
// shows the straight run's frame (the golden checksums), inside the range.
TEST(PlayerKeys, PeriodAndCommaStepOneFramePaused)
{
    XDisplay x(1280, 800, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::vector<std::string> golden =
        Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app/golden/default_data_run.txt"));
    ASSERT_EQ(golden.size(), 419u);
    RunningVelmora run({"--window", "--mute", "--checksums", "--from", "300", "--to", "330"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    x.Key("period");  // pauses wherever the run is, then steps
    Pause(0.8);
    x.Key("period");
    Pause(0.3);
    x.Key("comma");
    Pause(0.3);
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Q quits";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    lines.insert(lines.begin(), line);
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& shown : lines)
        EXPECT_EQ(shown, golden.at(static_cast<size_t>(std::atoi(shown.c_str())))) << "a straight run's frame";
    const int stepped = std::atoi(lines[lines.size() - 2].c_str());
    const int before = std::atoi(lines[lines.size() - 3].c_str());
    EXPECT_EQ(stepped, before + 1) << "period: the next frame";
    EXPECT_EQ(std::atoi(lines.back().c_str()), before) << "comma: back one";
    EXPECT_LT(stepped, 330) << "paused: the run did not play on to its end";
}

// M mutes and unmutes while the run plays on: the timeline is not paused,
// so the run reaches its last frame on time, every frame the straight run's.
TEST(PlayerKeys, MMutesWithoutPausing)
{
    XDisplay x(1280, 800, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::vector<std::string> golden =
        Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app/golden/default_data_run.txt"));
    ASSERT_EQ(golden.size(), 419u);
    RunningVelmora run({"--window", "--mute", "--verbose", "--checksums", "--from", "100", "--to", "130"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    x.Key("m");
    Pause(0.5);
    x.Key("m");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 15)) << "the run plays on to its end";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("sound: muted; the music goes on unheard"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("sound: heard again"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("timing: paused"), std::string::npos) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    lines.insert(lines.begin(), line);
    std::set<int> frames;
    for (const std::string& shown : lines) {
        EXPECT_EQ(shown, golden.at(static_cast<size_t>(std::atoi(shown.c_str()))));
        frames.insert(std::atoi(shown.c_str()));
    }
    EXPECT_EQ(frames.size(), 31u) << "every frame of the range, none skipped";
    EXPECT_EQ(*frames.rbegin(), 130);
}

// --remaster played full screen traces the picture at the screen's own
// pixel size (a 16:10 screen shows more above and below than the 16:9
// frame), moving between the frames, and shows it 1:1: paused, the screen
// is, pixel for pixel, the last picture the run wrote.
TEST(PlayerRemaster, TracesAtTheScreensSizeAndShowsItPixelForPixel)
{
    XDisplay x(1280, 800, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("player");
    const std::string dir = scratch / "frames";
    RunningVelmora run({"--fullscreen", "--remaster", "--mute", "--checksums", "--frames", dir, "--from", "300", "--to",
                        "301", "--loop"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    // The window takes the screen's size after it is shown: the pictures
    // after that are traced at it. They move: not all alike, even where a
    // slow build (a sanitizer's) shows only each loop's first moment.
    std::vector<std::string> lines(8);
    std::set<std::string> pictures;
    for (std::string& line : lines) {
        ASSERT_TRUE(run.ReadLine(line));
        pictures.insert(line.substr(5));
    }
    EXPECT_GT(pictures.size(), 1u) << "the pictures move";
    x.Key("space");
    // Paused, the moment on screen is rendered once more at the whole size:
    // the newest file. A loaded machine may take a while to get there.
    const auto newest = [&dir] {
        fs::path found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (found.empty() || entry.last_write_time() > fs::last_write_time(found))
                found = entry.path();
        return found;
    };
    Screen shown;
    std::vector<uint8_t> expected;
    int width = 0, height = 0;
    for (int attempt = 0; attempt < 20 && !(shown.width == 1280 && shown.rgb == expected); ++attempt) {
        Pause(0.5);
        shown = x.Shot();
        expected = ReadRgbPng(newest().string(), &width, &height);
    }
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Q quits";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 800);
    ASSERT_EQ(shown.width, 1280);
    EXPECT_TRUE(shown.rgb == expected) << "the screen is the traced picture, 1:1";
}

// A machine that cannot fill every refresh keeps the timeline: the player
// renders smaller for a while and says so with --verbose, and its summary
// counts the pictures shown and dropped. One thread at 1920 x 1080 is far
// behind a 60 a second screen on any machine.
TEST(PlayerRemaster, FallingBehindRendersSmallerAndSaysSo)
{
    XDisplay x(1920, 1080, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    RunningVelmora run({"--fullscreen", "--remaster", "--threads", "1", "--mute", "--verbose", "--from", "300", "--to",
                        "301", "--loop"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(20), 0u);
    Pause(6);
    x.Key("q");
    // A picture at the whole size may take long on a loaded machine.
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 30)) << "Q quits";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("remaster: behind the screen's"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("rendering at 75 % of 1920 x 1080"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("pictures shown"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("smallest render 100 %"), std::string::npos) << result.err;
}

// R switches the picture on screen between the exact frame and the
// remaster, at once and paused too, and back (the checksum lines of the
// played run say which).
TEST(PlayerRemaster, RSwitchesBetweenTheExactPictureAndTheRemaster)
{
    XDisplay x(1280, 800, XDisplay::Manager::kOpenbox);
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::string exact = Lines(RunVelmora({"--from", "300", "--to", "300", "--checksums"}).out).at(0);

    RunningVelmora run({"--fullscreen", "--mute", "--checksums", "--from", "300", "--to", "300", "--loop"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    EXPECT_EQ(line, exact);
    x.Key("space");  // paused: only R presents a picture again
    Pause(0.5);
    // Reads lines until one differs from `from`.
    const auto nextOtherThan = [&](const std::string& from) {
        x.Key("r");
        for (std::string next; run.ReadLine(next);) {
            if (next != from)
                return next;
        }
        return std::string("the run ended");
    };
    const std::string remastered = nextOtherThan(exact);
    EXPECT_NE(remastered.substr(4), exact.substr(4)) << "a remastered picture";
    EXPECT_EQ(nextOtherThan(remastered), exact);
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Q quits";
    EXPECT_EQ(run.Wait().status, 0);
}

// Every way of toggling full screen, in a window run under a window manager.
TEST(PlayerKeys, FullScreenTogglesByEveryKeyAndDoubleClick)
{
    XDisplay x(1280, 800, XDisplay::Manager::kOpenbox);
    ASSERT_TRUE(x.ok()) << x.problem();
    RunningVelmora run({"--window", "--scale", "2", "--mute", "--exit-after", "400"}, {x.Environment(), XDisplay::kNoLeakCheck});
    const unsigned long window = x.WaitForWindow(10);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(GeometryBecomes(x, window, "640x352")) << Geometry(x, window);
    const std::string id = std::to_string(window);
    // Keys come at a person's pace: a moment after the window settles, Alt
    // held a moment before Return. Synthetic events sent within
    // milliseconds of a window manager's reshuffle can reach the toolkit
    // before it has caught up with the keyboard's state.
    for (const std::string toggle : {"key f", "key F11", "alt+Return", "click"}) {
        SCOPED_TRACE(toggle);
        for (const char* size : {"1280x800", "640x352"}) {
            Pause(0.3);
            if (toggle == "click") {
                x.Run("xdotool mousemove --window " + id + " 100 100");
                Pause(0.2);
                x.Run("xdotool click --repeat 2 --delay 50 1");
            } else if (toggle == "alt+Return") {
                x.Run("xdotool keydown alt sleep 0.1 key Return sleep 0.1 keyup alt");
            } else
                x.Run("xdotool " + toggle);
            EXPECT_TRUE(GeometryBecomes(x, window, size))
                << Geometry(x, window) << ", focus on " << x.Run("xdotool getwindowfocus");
        }
    }
    x.Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Escape quits";
    EXPECT_EQ(run.Wait().status, 0);
}

// Seeking with the keys, paused: each key shows its frame at once, and the
// frame is the one a straight run shows there (the golden checksums).
TEST(PlayerKeys, SeekKeysLandOnTheStraightRunsFrames)
{
    const std::vector<std::string> golden =
        Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app/golden/default_data_run.txt"));
    ASSERT_EQ(golden.size(), 419u);
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    RunningVelmora run({"--window", "--scale", "1", "--mute", "--checksums", "--exit-after", "300"},
                       {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    // A paused run shows nothing unless a seek works: end it after a while
    // so a broken seek fails instead of waiting for ever.
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done)
            run.Signal(SIGTERM);
    });
    struct Join {
        std::atomic<bool>& done;
        std::thread& thread;
        ~Join()
        {
            done = true;
            thread.join();
        }
    } join{done, watchdog};
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    x.Key("space");
    // Right after a seek to a scene's start, Left goes to the scene before;
    // forward from the last scene leads nowhere and shows nothing new.
    const std::vector<std::pair<std::string, int>> seeks = {
        {"5", 279}, {"Right", 314}, {"Left", 279}, {"Page_Down", 314}, {"Home", 0}, {"8", 384},
        {"Page_Down", -1}, {"Page_Up", 349}, {"1", 139}, {"0", 0}};
    for (const auto& [key, frame] : seeks) {
        x.Key(key);
        if (frame < 0)
            continue;
        // Frames shown before the pause took hold come first.
        bool found = false;
        while (!found && run.ReadLine(line))
            found = line.rfind(golden[static_cast<size_t>(frame)].substr(0, 5), 0) == 0;
        ASSERT_TRUE(found) << key << " never showed frame " << frame;
        EXPECT_EQ(line, golden[static_cast<size_t>(frame)]) << "after " << key;
    }
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "Q quits";
    EXPECT_EQ(run.Wait().status, 0);
}

// A window never larger than the usable screen nor placed off it, whatever
// the scale asked for; the default is the largest whole factor that fits.
TEST(PlayerWindow, FitsTheScreenWithItsFrame)
{
    XDisplay x(1024, 600, XDisplay::Manager::kOpenbox);
    ASSERT_TRUE(x.ok()) << x.problem();
    struct Case {
        std::vector<std::string> args;
        std::string size;
        bool warned;
    } cases[] = {
        {{}, "960x528", false},
        {{"--scale", "2"}, "640x352", false},
        {{"--scale", "5"}, "960x528", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--window", "--mute", "--exit-after", "400"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "default" : c.args[1]);
        RunningVelmora run(args, {x.Environment(), XDisplay::kNoLeakCheck});
        const unsigned long window = x.WaitForWindow(10);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(GeometryBecomes(x, window, c.size)) << Geometry(x, window);
        Pause(0.3);
        EXPECT_TRUE(OnScreenWithItsFrame(x, window, 1024, 600));
        x.Key("q");
        ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
        const Result result = run.Wait();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err.find("--scale 5 does not fit the screen") != std::string::npos, c.warned) << result.err;
        if (c.warned) {
            EXPECT_NE(result.err.find("the window is " + Spaced(c.size) + "\n"), std::string::npos) << result.err;
        }
    }
}

// Every way into a window under a window manager gives the same window,
// whole on the screen with its frame: started as one, and F from full
// screen (the frame comes back a moment after full screen is left), and
// back again. What --verbose and the picture say agree with it.
TEST_P(PlayerOnX, LeavingFullScreenGivesTheWindowThatFitsWithItsFrame)
{
    const ScreenSetup setup = GetParam();
    SCOPED_TRACE(Describe(setup));
    XDisplay x(setup.width, setup.height, setup.manager);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("player");
    const std::vector<std::string> environment = {x.Environment(), XDisplay::kNoLeakCheck};

    std::string windowed;
    {
        RunningVelmora run({"--window", "--mute", "--exit-after", "2000"}, environment);
        const unsigned long window = x.WaitForWindow(10);
        ASSERT_NE(window, 0u);
        Pause(1.0);
        windowed = Geometry(x, window);
        EXPECT_TRUE(OnScreenWithItsFrame(x, window, setup.width, setup.height)) << "started in a window";
        x.Key("q");
        ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
        EXPECT_EQ(run.Wait().status, 0);
    }
    const int factor = std::stoi(windowed) / kPictureWidth;
    ASSERT_EQ(windowed, std::to_string(kPictureWidth * factor) + "x" + std::to_string(kPictureLines * factor));

    RunningVelmora run({"--fullscreen", "--mute", "--checksums", "--verbose", "--exit-after", "2000"}, environment,
                       scratch.path());
    const unsigned long window = x.WaitForWindow(10);
    ASSERT_NE(window, 0u);
    const std::string screenSize = std::to_string(setup.width) + "x" + std::to_string(setup.height);
    EXPECT_TRUE(GeometryBecomes(x, window, screenSize)) << Geometry(x, window);
    ASSERT_TRUE(ReadUntilFrame(run, 20));
    x.Key("space");
    Pause(0.3);
    x.Key("s");
    ASSERT_TRUE(WaitFor([&] { return Pictures(scratch.path()).size() == 1; }, 5));
    const std::string picture = (scratch.path() / Pictures(scratch.path())[0]).string();
    Pause(2.2);  // the saved picture's notice fades out first
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first F" : "F again after full screen");
        Pause(0.3);
        x.Key("f");
        EXPECT_TRUE(GeometryBecomes(x, window, windowed)) << Geometry(x, window);
        Pause(1.0);
        EXPECT_EQ(Geometry(x, window), windowed) << "the window stays as placed";
        EXPECT_TRUE(OnScreenWithItsFrame(x, window, setup.width, setup.height));
        int left = 0, top = 0;
        ASSERT_TRUE(WindowCorner(x, window, &left, &top));
        const Screen shot = Crop(x.Shot(), left, top, kPictureWidth * factor, kPictureLines * factor);
        EXPECT_TRUE(ShowsPictureFilled(shot, picture, factor)) << "the paused picture fills the window";
        x.Key("f");
        EXPECT_TRUE(GeometryBecomes(x, window, screenSize)) << Geometry(x, window);
    }
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    // Each shape the window took is reported as it was, never a guess.
    int reported = 0;
    for (const std::string& line : Lines(result.err)) {
        EXPECT_EQ(line.find("x the picture"), std::string::npos) << line;
        if (line.rfind("velmora: display: window ", 0) == 0) {
            ++reported;
            EXPECT_EQ(line.rfind("velmora: display: window " + Spaced(windowed) + ",", 0), 0u) << line;
        }
    }
    EXPECT_GE(reported, 2) << result.err;
}

// A display that is named but cannot be reached (one left over from a
// remote login) is named, in one line, and no library adds its own. A bare
// `velmora` too: recording a video instead is only for no display at all,
// and the video already there stays as it was.
TEST(PlayerFailures, AnUnreachableDisplayIsNamed)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--window", "--mute"}, {}}) {
        SCOPED_TRACE(args.empty() ? "no options" : args[0]);
        ScratchDir dir;
        const fs::path earlier = dir.path() / "velmora.mp4";
        WriteAll(earlier, "an earlier recording");
        // SDL's X11 start-up leaves the D-Bus library's memory behind.
        const Result run = RunVelmora(
            args, std::string("DISPLAY=:55 WAYLAND_DISPLAY= XDG_RUNTIME_DIR= ") + XDisplay::kNoLeakCheck, "", "",
            dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "velmora: cannot open display \":55\"; run 'velmora --headless' to play without a "
                           "display, or 'velmora --record FILE.mp4' for a video\n");
        EXPECT_EQ(ReadAll(earlier), "an earlier recording");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The X server going away under a running window (a crash, a logout) ends
// the run at once with one line naming the display; the checksum lines
// written up to then are whole.
TEST(PlayerFailures, ALostDisplayEndsTheRunWithOneLine)
{
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    RunningVelmora run({"--window", "--mute", "--checksums"}, {x.Environment(), XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    x.Stop();
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10)) << "the run outlives its display";
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "velmora: lost the display \"" + x.name() + "\": the X server closed the connection\n");
    for (const std::string& checksum : Lines(result.out))
        EXPECT_EQ(checksum.size(), line.size()) << "a cut line: " << checksum;
}

// No sound device (this machine has no card for ALSA): one warning and
// nothing from the libraries.
TEST(PlayerFailures, AMissingSoundDeviceIsOneWarning)
{
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    const Result run = RunVelmora({"--window", "--exit-after", "3"},
                                  x.Environment() + " SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null " + XDisplay::kNoLeakCheck);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("velmora: no audio device (", 0), 0u) << run.err;
    EXPECT_NE(lines[0].find("playing without sound"), std::string::npos) << run.err;
}
