#include <gtest/gtest.h>

#include "platform/backend/display_fit.h"

TEST(DisplayFit, LargestWholeFactorCentred)
{
    struct {
        int width, height;
        DisplayRect expected;
    } cases[] = {
        {320, 240, {0, 0, 320, 240}},      {960, 720, {0, 0, 960, 720}},
        {1920, 1080, {320, 60, 1280, 960}}, {1366, 768, {203, 24, 960, 720}},
        {639, 479, {159, 119, 320, 240}},   {800, 480, {80, 0, 640, 480}},
        {300, 200, {-10, -20, 320, 240}},
    };
    for (const auto& c : cases) {
        DisplayRect fit = FitDisplay(c.width, c.height);
        EXPECT_EQ(fit.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(fit.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.expected.height) << c.width << "x" << c.height;
    }
}
