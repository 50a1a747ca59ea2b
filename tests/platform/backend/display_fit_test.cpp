#include <gtest/gtest.h>

#include <string>

#include "platform/backend/display_fit.h"

// The picture is the 320 x 176 part of the surface; the bands are not scaled.
TEST(DisplayFit, LargestWholeFactorOfThePictureCentred)
{
    struct {
        int width, height;
        DisplayRect expected;
    } cases[] = {
        {1920, 1080, {0, 12, 1920, 1056}},  // 6x: 97.8 % of the screen
        {1280, 800, {0, 48, 1280, 704}},    // 4x
        {1024, 600, {32, 36, 960, 528}},    // 3x
        {1366, 768, {43, 32, 1280, 704}},   // 4x, wide and short
        {320, 176, {0, 0, 320, 176}},       {960, 528, {0, 0, 960, 528}},
        {639, 351, {159, 87, 320, 176}},    // just short of 2x both ways
        {640, 351, {160, 87, 320, 176}},    // the height alone decides
        {3840, 2160, {0, 24, 3840, 2112}},  // 12x
        {300, 100, {-10, -38, 320, 176}},   // not even 1x fits: centred all the same
    };
    for (const auto& c : cases) {
        DisplayRect fit = FitPicture(c.width, c.height);
        EXPECT_EQ(fit.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(fit.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(DisplayFit, FactorThatFitsAnArea)
{
    EXPECT_EQ(PictureFactorFitting(1920, 1080), 6);
    EXPECT_EQ(PictureFactorFitting(1024, 600 - 30), 3);  // a panel's worth less
    EXPECT_EQ(PictureFactorFitting(319, 1000), 0);
    EXPECT_EQ(PictureFactorFitting(1000, 175), 0);
}

// A picture of any size: as large as fits with its aspect, bars on two
// sides at most, and exactly the output at the output's own size.
TEST(DisplayFit, PictureKeepsItsAspectCentred)
{
    struct {
        int width, height, outWidth, outHeight;
        DisplayRect expected;
    } cases[] = {
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},  // its own size: 1:1
        {640, 360, 1920, 1080, {0, 0, 1920, 1080}},    // same aspect, enlarged
        {1920, 1080, 1280, 1024, {0, 152, 1280, 720}}, // bars above and below
        {1920, 1080, 1024, 768, {0, 96, 1024, 576}},
        {1080, 1920, 1920, 1080, {656, 0, 608, 1080}}, // bars left and right, width rounded from 607.5
        {100, 30, 33, 10, {0, 0, 33, 10}},             // 33.3 wide: rounded, no bar
        {3, 1, 4, 4, {0, 1, 4, 1}},                    // 1.33 high rounds to 1, centred in the rest
    };
    for (const auto& c : cases) {
        const DisplayRect fit = FitKeepingAspect(c.width, c.height, c.outWidth, c.outHeight);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                                 std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight);
        EXPECT_EQ(fit.x, c.expected.x) << what;
        EXPECT_EQ(fit.y, c.expected.y) << what;
        EXPECT_EQ(fit.width, c.expected.width) << what;
        EXPECT_EQ(fit.height, c.expected.height) << what;
    }
}
