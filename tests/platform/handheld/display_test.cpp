/*
 * Checks the handheld display and shell emulation on a headless start. GXBeginDraw hands out a
 * pointer into DisplaySurface, and writes through it are found in the surface after GXEndDraw. The
 * shell's window calls answer without any real window.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/handheld/gx.h"
#include "platform/handheld/shell.h"
#include "support/platform_fixtures.h"

using DisplayTest = PlatformTest;

TEST_F(DisplayTest, BeginDrawPointsAtLastPixelOfLineZero)
{
    StartHeadless();
    uint8_t* draw = GXBeginDraw();
    EXPECT_EQ(draw, DisplaySurface() + 638);
    EXPECT_EQ(GXBeginDraw(), draw);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(draw + 18562) % 4, 0u);
    EXPECT_EQ(GXEndDraw(), 1);
}

TEST_F(DisplayTest, DrawPointerAddressesEveryLineAndPixel)
{
    StartHeadless();
    uint8_t* draw = GXBeginDraw();
    // The clear the driver makes: all 153600 bytes from pointer - 638.
    std::memset(draw - 638, 0, kDisplayBytes);
    struct {
        int line, pixel;
        uint16_t colour;
    } cases[] = {{0, 0, 0x1234}, {0, 319, 0xF800}, {30, 0, 0x07E0}, {239, 319, 0x001F}, {120, 160, 0xFFFF}};
    for (const auto& c : cases) {
        uint8_t* at = draw + 640 * c.line + 2 * c.pixel - 638;
        std::memcpy(at, &c.colour, 2);
    }
    GXEndDraw();
    const uint8_t* surface = DisplaySurface();
    for (const auto& c : cases) {
        size_t at = static_cast<size_t>(c.line) * 640 + 2 * c.pixel;
        EXPECT_EQ(surface[at] | surface[at + 1] << 8, c.colour) << c.line << ", " << c.pixel;
    }
    EXPECT_EQ(surface[kDisplayBytes - 3], 0);
}

TEST_F(DisplayTest, HeadlessShellCallsAreAcceptedAndHarmless)
{
    StartHeadless();
    EXPECT_EQ(GXOpenDisplay(nullptr, kGXFullScreen), 1);
    EXPECT_EQ(GXOpenInput(), 1);
    WindowClass windowClass;
    windowClass.style = 3;
    windowClass.background = ShellStockObject(0);
    windowClass.className = "velmora";
    EXPECT_NE(windowClass.background, nullptr);
    EXPECT_TRUE(ShellRegisterClass(windowClass));
    WindowHandle main = ShellCreateWindow(8, "velmora", "velmora", 0x10000000, 0, 0, 240, 320, nullptr, nullptr,
                                          nullptr, nullptr);
    // The task bar is found even though this test never registers its class.
    WindowHandle taskBar = ShellFindWindow("HHTaskBar", nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(taskBar, nullptr);
    EXPECT_NE(main, taskBar);
    EXPECT_EQ(ShellFindWindow("NoSuchClass", nullptr), nullptr);
    EXPECT_EQ(ShellCreateWindow(0, "unregistered", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    ShellFullScreen(main, 42);
    ShellShowWindow(taskBar, 0);
    ShellShowWindow(main, 1);
    ShellUpdateWindow(main);
    ShellShowWindow(nullptr, 5);
    ShellFullScreen(main, 21);
    ShellShowWindow(taskBar, 5);
    EXPECT_EQ(GXCloseInput(), 1);
    EXPECT_EQ(GXCloseDisplay(), 1);
}
