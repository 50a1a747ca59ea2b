// ShowPicture and DisplayPixelSize as the program meets them on a headless
// run; what the outputs make of a picture is tested with each output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/frame_output.h"
#include "support/platform_fixtures.h"

using PictureTest = PlatformTest;

TEST_F(PictureTest, HeadlessHasNoDisplaySizeAndTracesTheCalls)
{
    PlatformOptions options;
    options.headless = true;
    options.trace = true;
    Start(options);
    const uint32_t pixels[6] = {};
    testing::internal::CaptureStderr();
    int width = -1, height = -1;
    EXPECT_FALSE(DisplayPixelSize(&width, &height));
    ShowPicture(pixels, 3, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(width, -1) << "left alone when there is no window";
    EXPECT_EQ(height, -1);
    EXPECT_NE(err.find("velmora: DisplayPixelSize() = 0\n"), std::string::npos) << err;
    EXPECT_NE(err.find("velmora: ShowPicture(3, 2)\n"), std::string::npos) << err;
}

// GXEndDraw, a new run and a call without a picture all leave the surface
// on screen; only a real picture replaces it.
TEST_F(PictureTest, OnlyAPictureReplacesTheSurfaceAndOnlyUntilTheSurfaceReturns)
{
    StartHeadless();
    const uint32_t pixels[4] = {1, 2, 3, 4};
    EXPECT_EQ(ShownPicture(), nullptr);
    ShowPicture(pixels, 2, 2);
    ASSERT_NE(ShownPicture(), nullptr);
    EXPECT_EQ(ShownPicture()->pixels, pixels);
    EXPECT_EQ(ShownPicture()->width, 2);
    EXPECT_EQ(ShownPicture()->height, 2);
    GXBeginDraw();
    GXEndDraw();
    EXPECT_EQ(ShownPicture(), nullptr);

    ShowPicture(pixels, 2, 2);
    StartHeadless();
    EXPECT_EQ(ShownPicture(), nullptr) << "a new run starts on the surface";

    struct {
        const uint32_t* pixels;
        int width, height;
    } refused[] = {{nullptr, 2, 2}, {pixels, 0, 2}, {pixels, 2, 0}, {pixels, -2, -2}};
    for (const auto& c : refused) {
        testing::internal::CaptureStderr();
        ShowPicture(c.pixels, c.width, c.height);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ShownPicture(), nullptr) << c.width << " x " << c.height;
        EXPECT_NE(err.find("ShowPicture was given no picture"), std::string::npos) << err;
    }
}
