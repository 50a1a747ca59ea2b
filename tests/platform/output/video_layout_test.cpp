// Where the picture sits in a recording's frame, for the sizes people ask for.
#include <gtest/gtest.h>

#include "platform/output/video_layout.h"

TEST(VideoLayout, PictureTakesTheLargestWholeFactorThatFitsCentredOnBlack)
{
    struct Case {
        int width, height;
        int factor, left, top;
    };
    const Case cases[] = {
        {1920, 1080, 6, 0, 12},    // the sharing default: full width, 12 black lines above and below
        {1280, 720, 4, 0, 8},
        {3840, 2160, 12, 0, 24},
        {320, 176, 1, 0, 0},       // the smallest: the picture alone
        {1000, 600, 3, 20, 36},
        {640, 1080, 2, 0, 364},    // a tall frame: the width decides
        {1924, 1080, 6, 2, 12},
        {1926, 1080, 6, 2, 12},    // 3 would leave colour bleeding across the edge: kept even
        {7680, 4320, 24, 0, 48},
    };
    for (const Case& c : cases) {
        const VideoLayout layout = PictureLayout(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.firstLine, 30);
        EXPECT_EQ(layout.lines, 176);
        EXPECT_EQ(layout.factor, c.factor);
        EXPECT_EQ(layout.left, c.left);
        EXPECT_EQ(layout.top, c.top);
        EXPECT_LE(layout.left + 320 * layout.factor, layout.width);
        EXPECT_LE(layout.top + 176 * layout.factor, layout.height);
    }
}

TEST(VideoLayout, ScaleKeepsTheWholeSurfaceWithItsBands)
{
    const VideoLayout layout = SurfaceLayout(3);
    EXPECT_EQ(layout.width, 960);
    EXPECT_EQ(layout.height, 720);
    EXPECT_EQ(layout.firstLine, 0);
    EXPECT_EQ(layout.lines, 240);
    EXPECT_EQ(layout.factor, 3);
    EXPECT_EQ(layout.left, 0);
    EXPECT_EQ(layout.top, 0);
}

TEST(VideoLayout, SizesThatCannotHoldARecordingSayWhy)
{
    struct Case {
        int width, height;
        const char* mentions;  // empty: accepted
    };
    const Case cases[] = {
        {320, 176, ""},          {1920, 1080, ""},        {7680, 4320, ""},
        {318, 176, "at least"},  {320, 174, "at least"},  {0, 0, "at least"},
        {7682, 4320, "at most"}, {7680, 4322, "at most"}, {1921, 1080, "even"},
        {1920, 1081, "even"},
    };
    for (const Case& c : cases) {
        const std::string why = CheckVideoSize(c.width, c.height);
        if (*c.mentions == '\0')
            EXPECT_EQ(why, "") << c.width << "x" << c.height;
        else
            EXPECT_NE(why.find(c.mentions), std::string::npos) << c.width << "x" << c.height << ": " << why;
    }
}
