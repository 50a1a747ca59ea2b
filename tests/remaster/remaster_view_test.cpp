// The remaster's rays look where the exact table's rays look, and are as
// precise as 16.16 allows; its sizes are checked as the command line needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "remaster/remaster_view.h"
#include "scenes/scene_set.h"
#include "scenes/scene_fixture.h"
#include "state/render_state.h"

namespace {

double Angle(const Vec3& a, const Vec3& b)
{
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double dot = ax * bx + ay * by + az * bz;
    const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
    return std::acos(std::min(1.0, dot / (la * lb)));
}

// Runs tasks in order on this thread.
const auto kInline = [](int count, const auto& task) {
    for (int n = 0; n < count; ++n)
        task(n, 0);
};

class RemasterViewTest : public SceneTest {};

} // namespace

TEST(RemasterSize, ProblemsNameTheRule)
{
    const struct {
        int width, height;
        std::string problem;
    } cases[] = {
        {320, 180, ""},
        {1920, 1080, ""},
        {7680, 4320, ""},
        {1280, 1024, ""},
        {318, 180, "smaller than 320x180"},
        {320, 178, "smaller than 320x180"},
        {7682, 4320, "larger than 7680x4320"},
        {1920, 4322, "larger than 7680x4320"},
        {1921, 1080, "width and height must be even"},
        {1920, 1081, "width and height must be even"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemasterSizeProblem(c.width, c.height), c.problem) << c.width << "x" << c.height;
}

TEST(RemasterSize, ExactPointsScaleAndCentre)
{
    // 1920 x 1080 is the exact frame six times finer; a taller picture adds
    // rows above and below the same centre.
    EXPECT_DOUBLE_EQ(ExactPointOf(1920, 1080, 1920, 1080).column, 320.0);
    EXPECT_DOUBLE_EQ(ExactPointOf(1920, 1080, 1920, 1080).row, 180.0);
    EXPECT_DOUBLE_EQ(ExactPointOf(6, 6, 1920, 1080).row, 1.0);
    EXPECT_DOUBLE_EQ(ExactPointOf(0, 0, 640, 480).row, 90.0 - 120.0);
    EXPECT_DOUBLE_EQ(ExactPointOf(0, 240, 640, 480).row, 90.0);
}

// Grid point (s i, s j) of the remaster looks where the exact grid's (i, j)
// does, for every scene's camera; the remaining difference is the exact
// table's own rounding (its steps are truncated and its normalisation is
// fixed point), well under a tenth of an exact pixel.
TEST_F(RemasterViewTest, RaysFollowTheExactTable)
{
    const SceneSet scenes;
    const double exactPixel = 2 * std::atan(tanHalfFov / 65536.0) / kFrameWidth;
    for (int chapter = 1; chapter <= kSceneCount; ++chapter) {
        scenes.playlist[chapter - 1]->Start();
        const CameraView view = activeView;
        for (const int scale : {2, 6}) {
            const int width = kFrameWidth * scale, height = kFrameHeight * scale;
            RemasterRays rays(width, height, width, (height + 31) / 32 * 32);
            rays.Build(view, kInline);
            double worst = 0;
            for (int j = 0; j < kGridHeight; j += 9)
                for (int i = 0; i < kGridWidth; i += 8)
                    worst = std::max(worst, Angle(rays.At(i * scale, j * scale), rayTable[i + kGridWidth * j]));
            EXPECT_LT(worst, 0.1 * exactPixel) << "scene " << chapter << " at scale " << scale;
        }
    }
}

// Each direction is rounded once, never stepped: neighbours are evenly
// spaced to within the rounding, an eighth of a pixel at 7680 wide (a
// truncated step would drift by whole pixels across the row), and each is
// unit length.
TEST_F(RemasterViewTest, RaysStepEvenlyToAnEighthOfAPixelAt7680Wide)
{
    const SceneSet scenes;
    scenes.playlist[7]->Start();  // the rolled camera
    const int width = 1920, height = 1080;
    RemasterRays rays(width, height, width, 1088);
    rays.Build(activeView, kInline);
    const double pixelAt7680 = 2 * std::atan(tanHalfFov / 65536.0) / 7680;
    // Neighbours one pixel apart at 1920 are four pixels apart at 7680; the
    // steps between them must be even to within the rounding.
    for (int y = 0; y <= height; y += 97) {
        for (int x = 1; x < width; x += 89) {
            const Vec3 before = rays.At(x - 1, y), here = rays.At(x, y), after = rays.At(x + 1, y);
            const double left = Angle(before, here);
            const double right = Angle(here, after);
            EXPECT_NEAR(left, right, 2 * pixelAt7680 / 8) << x << ", " << y;
            const double length = std::sqrt(double(here.x) * here.x + double(here.y) * here.y +
                                             double(here.z) * here.z) / 65536.0;
            EXPECT_NEAR(length, 1.0, 2e-5);
        }
    }
}

// A cell's range is measured on its left and right columns and widened by
// a bound on how far the points between them can reach: it must hold every
// point of the cell, for every scene's camera (the rolled one too), and be
// no more than a few units wider than the points' own range at 1080 rows.
TEST_F(RemasterViewTest, CellRangesHoldEveryPointOfTheirCell)
{
    const SceneSet scenes;
    for (int chapter = 1; chapter <= kSceneCount; ++chapter) {
        scenes.playlist[chapter - 1]->Start();
        for (const int scale : {1, 6}) {
            const int width = kFrameWidth * scale, height = kFrameHeight * scale;
            const int gridWidth = (width + 31) / 32 * 32, gridHeight = (height + 31) / 32 * 32;
            RemasterRays rays(width, height, gridWidth, gridHeight);
            rays.Build(activeView, kInline);
            Fixed widest = 0;
            for (int cy = 0; cy < gridHeight / kRemasterCullCell; cy += scale == 1 ? 1 : 5) {
                for (int cx = 0; cx < gridWidth / kRemasterCullCell; cx += scale == 1 ? 1 : 7) {
                    Fixed lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
                    for (int y = cy * kRemasterCullCell; y <= (cy + 1) * kRemasterCullCell; ++y) {
                        for (int x = cx * kRemasterCullCell; x <= (cx + 1) * kRemasterCullCell; ++x) {
                            const Vec3 d = rays.At(x, y);
                            const Fixed c[3] = {d.x, d.y, d.z};
                            for (int k = 0; k < 3; ++k) {
                                lo[k] = std::min(lo[k], c[k]);
                                hi[k] = std::max(hi[k], c[k]);
                            }
                        }
                    }
                    const RayRange& range = rays.CellRange(cx, cy);
                    for (int k = 0; k < 3; ++k) {
                        ASSERT_LE(range.lo[k], lo[k]) << "scene " << chapter << " cell " << cx << ", " << cy;
                        ASSERT_GE(range.hi[k], hi[k]) << "scene " << chapter << " cell " << cx << ", " << cy;
                        widest = std::max({widest, lo[k] - range.lo[k], range.hi[k] - hi[k]});
                    }
                }
            }
            if (scale == 6) {
                EXPECT_LE(widest, 16) << "scene " << chapter;
            }
        }
    }
}
