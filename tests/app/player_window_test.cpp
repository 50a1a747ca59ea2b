// The window as a desktop shows it, under a real X server: the program's
// icon, a title naming the part of the run on screen, and a pointer that
// gets out of the picture's way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/binary_runner.h"
#include "support/scratch_dir.h"
#include "support/x_cursor.h"
#include "support/x_display.h"

namespace fs = std::filesystem;

namespace {

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The icon file the build makes, as the 0xAARRGGBB words of _NET_WM_ICON:
// a 24-bit BMP is stored bottom row first, blue before red.
std::vector<uint32_t> IconFromBmp(const fs::path& path, int* width, int* height)
{
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return {};
    auto field = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24);
    };
    const uint32_t offset = field(10);
    *width = static_cast<int>(field(18));
    *height = static_cast<int>(field(22));
    const size_t stride = (static_cast<size_t>(*width) * 3 + 3) & ~size_t{3};
    if (bytes.size() < offset + stride * static_cast<size_t>(*height))
        return {};
    std::vector<uint32_t> argb;
    for (int y = *height - 1; y >= 0; --y) {
        for (int x = 0; x < *width; ++x) {
            const size_t at = offset + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            argb.push_back(0xff000000u | uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 16 |
                           uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 8 | static_cast<uint8_t>(bytes[at]));
        }
    }
    return argb;
}

// _NET_WM_ICON's words as xprop lists them: width, height, then the pixels.
std::vector<uint32_t> WindowIcon(const XDisplay& x, unsigned long window)
{
    std::string text = x.Run("xprop -notype -id " + std::to_string(window) + " 32c _NET_WM_ICON");
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return {};
    for (char& c : text)
        c = c == ',' ? ' ' : c;
    std::istringstream words(text.substr(equals + 1));
    std::vector<uint32_t> icon;
    for (unsigned long word = 0; words >> word;)
        icon.push_back(static_cast<uint32_t>(word));
    return icon;
}

// "velmora - scene 2", the window's WM_NAME.
std::string Title(const XDisplay& x, unsigned long window)
{
    const std::string text = x.Run("xprop -id " + std::to_string(window) + " WM_NAME");
    const size_t open = text.find('"');
    const size_t close = text.rfind('"');
    return open == std::string::npos || close <= open ? text : text.substr(open + 1, close - open - 1);
}

bool TitleBecomes(const XDisplay& x, unsigned long window, const std::string& title)
{
    return WaitFor([&] { return Title(x, window) == title; }, 5);
}

} // namespace

// The icon on the window is the one the build renders from the program's
// own picture, pixel for pixel.
TEST(PlayerWindow, CarriesTheProgramsIcon)
{
    int width = 0, height = 0;
    const fs::path file = fs::path(std::getenv("VELMORA_BUILD_DIR")) / "data" / "velmora-icon.bmp";
    const std::vector<uint32_t> expected = IconFromBmp(file, &width, &height);
    ASSERT_EQ(expected.size(), 64u * 64u) << "the build makes " << file << " (target velmora_install_files)";
    XDisplay x(1024, 600, XDisplay::Manager::kOpenbox);
    ASSERT_TRUE(x.ok()) << x.problem();
    RunningVelmora run({"--window", "--mute", "--exit-after", "400"}, {x.Environment(), XDisplay::kNoLeakCheck});
    const unsigned long window = x.WaitForWindow(10);
    ASSERT_NE(window, 0u);
    const std::vector<uint32_t> icon = WindowIcon(x, window);
    ASSERT_EQ(icon.size(), 2 + expected.size());
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), icon.begin() + 2)) << "the icon's pixels";
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
    EXPECT_EQ(run.Wait().status, 0);
}

// The title follows the run from part to part, by itself and after a seek,
// in a window and in full screen.
TEST(PlayerWindow, TitleNamesThePartOnScreen)
{
    XDisplay x(1280, 800, XDisplay::Manager::kOpenbox);
    ASSERT_TRUE(x.ok()) << x.problem();
    for (const char* mode : {"--window", "--fullscreen"}) {
        SCOPED_TRACE(mode);
        RunningVelmora run({mode, "--mute", "--checksums", "--from", "130"},
                           {x.Environment(), XDisplay::kNoLeakCheck});
        const unsigned long window = x.WaitForWindow(10);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(TitleBecomes(x, window, "velmora - intro")) << Title(x, window);
        // Frame 139 is the first scene's first.
        for (std::string line; run.ReadLine(line) && std::atoi(line.c_str()) < 139;) {
        }
        EXPECT_TRUE(TitleBecomes(x, window, "velmora - scene 1")) << Title(x, window);
        x.Key("7");
        EXPECT_TRUE(TitleBecomes(x, window, "velmora - scene 7")) << Title(x, window);
        x.Key("Home");
        EXPECT_TRUE(TitleBecomes(x, window, "velmora - intro")) << Title(x, window);
        x.Key("q");
        ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
        EXPECT_EQ(run.Wait().status, 0);
    }
}

// A pointer over the picture is shown while it moves and hidden after two
// still seconds, in a window as in full screen; moving it brings it back.
TEST(PlayerWindow, HidesAStillPointerAfterTwoSeconds)
{
    XDisplay x(1280, 800, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    for (const char* mode : {"--window", "--fullscreen"}) {
        SCOPED_TRACE(mode);
        RunningVelmora run({mode, "--mute", "--exit-after", "400"}, {x.Environment(), XDisplay::kNoLeakCheck});
        const unsigned long window = x.WaitForWindow(10);
        ASSERT_NE(window, 0u);
        Pause(0.5);
        const std::string id = std::to_string(window);
        // Timed from the move: a loaded machine (every core busy with other
        // tests) may take a while to show the pointer, never to hide it early.
        // Two moves, as a move to where the pointer already is moves nothing
        // (a full-screen window placed late can bring it there).
        const auto moved = std::chrono::steady_clock::now();
        x.Run("xdotool mousemove --window " + id + " 190 140 mousemove --window " + id + " 200 150");
        EXPECT_TRUE(WaitFor([&] { return VisibleCursorPixels(x.name()) > 0; }, 1)) << "shown as it moves";
        std::this_thread::sleep_until(moved + std::chrono::milliseconds(1200));
        EXPECT_GT(VisibleCursorPixels(x.name()), 0) << "still shown after a second";
        EXPECT_TRUE(WaitFor([&] { return VisibleCursorPixels(x.name()) == 0; }, 3)) << "hidden after two";
        x.Run("xdotool mousemove_relative -- 20 10");
        EXPECT_TRUE(WaitFor([&] { return VisibleCursorPixels(x.name()) > 0; }, 3)) << "back when moved";
        x.Key("q");
        ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
        EXPECT_EQ(run.Wait().status, 0);
    }
}
