// Pictures in a real window: full screen on an X server of known size, read
// back from the server itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/notice_picture.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/handheld/shell.h"
#include "support/platform_fixtures.h"
#include "support/x_display.h"

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 200;

class WindowPictureTest : public PlatformTest {
protected:
    void SetUp() override
    {
        if (!x_.ok())
            GTEST_SKIP() << x_.problem();
        setenv("DISPLAY", x_.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        PlatformOptions options;
        options.mute = true;
        Start(options);
        // The start-up calls the program makes.
        WindowClass windowClass;
        windowClass.className = "velmora";
        ShellRegisterClass(windowClass);
        WindowHandle main = ShellCreateWindow(8, "velmora", "velmora", 0x10000000, 0, 0, 240, 320, nullptr, nullptr,
                                              nullptr, nullptr);
        ShellFullScreen(main, kShellHideTaskBar);
        ShellShowWindow(main, 1);
    }

    // The screen once `shows` holds for it, or as it is after two seconds.
    Screen ScreenWhen(const std::function<bool(const Screen&)>& shows) const
    {
        Screen screen;
        for (int tries = 0; tries < 40; tries++) {
            screen = x_.Shot();
            if (screen.width == kScreenWidth && shows(screen))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return screen;
    }

    XDisplay x_{kScreenWidth, kScreenHeight, XDisplay::Manager::kNone};
};

} // namespace

// At the drawable's own size every pixel reaches the screen unchanged.
TEST_F(WindowPictureTest, PictureAtTheDrawableSizeIsCopiedPixelForPixel)
{
    int width = 0, height = 0;
    ASSERT_TRUE(DisplayPixelSize(&width, &height));
    ASSERT_EQ(width, kScreenWidth) << "full screen";
    ASSERT_EQ(height, kScreenHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(x * 7 % 256) << 16 | static_cast<uint32_t>(y * 5 % 256) << 8 |
                static_cast<uint32_t>((x + y) * 3 % 256);
    ShowPicture(pixels.data(), width, height);
    const auto same = [&](const Screen& screen) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (screen.At(x, y) != pixels[static_cast<size_t>(y) * width + x])
                    return false;
        return true;
    };
    const Screen screen = ScreenWhen(same);
    ASSERT_EQ(screen.width, kScreenWidth);
    int differing = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            differing += screen.At(x, y) != pixels[static_cast<size_t>(y) * width + x];
    EXPECT_EQ(differing, 0) << "of " << width * height << " pixels";
}

// A picture of another shape fills the width with black above and below;
// GXEndDraw brings the surface back.
TEST_F(WindowPictureTest, OtherSizesFitWithBarsUntilTheSurfaceReturns)
{
    // 160 x 50 in 320 x 200: twice as large, 100 lines tall from line 50.
    constexpr int kWidth = 160, kHeight = 50;
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            pixels[y * kWidth + x] = colours[(x / 40 + y / 25) % 4];
    ShowPicture(pixels.data(), kWidth, kHeight);
    // Block centres on screen (x * 2, y * 2 + 50) and the bars' edges.
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {{40, 75, 0xFF0000}, {120, 75, 0x00FF00}, {280, 75, 0xFFFFFF},
                  {40, 125, 0x00FF00}, {280, 125, 0xFF0000}, {160, 0, 0},
                  {160, 49, 0},        {160, 150, 0},         {0, 199, 0}};
    const auto fits = [&](const Screen& screen) {
        for (const auto& p : probes)
            if (screen.At(p.x, p.y) != p.colour)
                return false;
        return true;
    };
    Screen screen = ScreenWhen(fits);
    for (const auto& p : probes)
        EXPECT_EQ(screen.At(p.x, p.y), p.colour) << p.x << "," << p.y;

    // The surface, white, is its 320 x 176 picture at 1x, from line 12.
    uint8_t* surface = GXBeginDraw() - kDrawPointerOffset;
    std::fill(surface, surface + kDisplayBytes, 0xFF);
    GXEndDraw();
    screen = ScreenWhen([](const Screen& s) { return s.At(160, 100) == 0xFFFFFF && s.At(160, 5) == 0; });
    EXPECT_EQ(screen.At(160, 100), 0xFFFFFFu);
    EXPECT_EQ(screen.At(160, 5), 0u) << "above the surface's picture";
    EXPECT_EQ(screen.At(160, 12), 0xFFFFFFu);
}

// A notice is drawn over the picture's top left corner, its letters white,
// and gone within two seconds while nothing new is shown (a paused run):
// then the screen is the picture again, pixel for pixel.
TEST_F(WindowPictureTest, NoticeCoversTheCornerAndFadesAway)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0x406080);
    ShowPicture(pixels.data(), kScreenWidth, kScreenHeight);
    PlatformScreenNotice("ll");
    // At this size a font pixel is a screen pixel; 'l' starts ".##.." at
    // the box's padding, the box at the margin.
    const int letterX = kNoticeMargin + kNoticePadding + 1, letterY = kNoticeMargin + kNoticePadding;
    Screen screen = ScreenWhen([&](const Screen& s) { return s.At(letterX, letterY) == 0xFFFFFF; });
    EXPECT_EQ(screen.At(letterX, letterY), 0xFFFFFFu) << "a letter";
    const uint32_t box = screen.At(kNoticeMargin, kNoticeMargin);
    EXPECT_LT(box & 0xFF, 0x80u / 2) << std::hex << box << ": the box darkens the picture";
    EXPECT_GT(box & 0xFF, 0u) << std::hex << box << ": and lets some through";
    EXPECT_EQ(screen.At(kNoticeMargin - 1, kNoticeMargin), 0x406080u) << "outside the box";
    EXPECT_EQ(screen.At(kScreenWidth / 2, kScreenHeight / 2), 0x406080u) << "the picture's middle";

    // The waits of a paused run keep the window redrawn as the notice fades.
    SleepMs(kNoticeGoneMs + 200);
    screen = x_.Shot();
    int differing = 0;
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++)
            differing += screen.At(x, y) != 0x406080u;
    EXPECT_EQ(differing, 0) << "the notice is gone";
}
