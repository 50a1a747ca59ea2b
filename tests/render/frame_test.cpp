#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "render/frame.h"
#include "render_fixture.h"

namespace {

constexpr Fixed F(double v) { return static_cast<Fixed>(v * 65536.0); }
constexpr uint16_t kSentinel = 0xBEEF;
constexpr int kCoarseTraces = 81 * 46;

int Grid(int x, int y) { return x + kGridWidth * y; }

// The ray table carries each grid point's own coordinates (raw) so that
// probes can answer by position; traces are counted per grid point.
class FrameTest : public RenderFixture {
protected:
    RayTable rays;
    std::vector<int> traces = std::vector<int>(kGridPoints, 0);
    Material flat;

    void SetUp() override
    {
        RenderFixture::SetUp();
        auto directions = std::make_unique<Vec3[]>(kGridPoints);
        for (int y = 0; y < kGridHeight; ++y)
            for (int x = 0; x < kGridWidth; ++x) directions[Grid(x, y)] = {x, y, kFixedOne};
        rays = RayTable(std::move(directions));
        UseRayTable(rays);
        std::fill(frame.begin(), frame.end(), kSentinel);
        flat.colourBase = 1000;
    }

    // A probe hit at distance 1.0 wherever inside(x, y) holds; counts traces.
    template <typename Inside>
    void Region(ProbePrimitive& probe, Inside inside)
    {
        probe.primaryRule = [this, inside](const Vec3& dir) {
            ++traces[Grid(dir.x, dir.y)];
            return inside(dir.x, dir.y) ? kFixedOne : -1;
        };
    }

    int TotalTraces() const
    {
        int total = 0;
        for (int t : traces) total += t;
        return total;
    }

    int Pixel(int x, int y) const { return frame[x + kFrameWidth * y]; }

    void RenderOneFrame()
    {
        BeginFrame();
        RenderFrame();
    }
};

TEST_F(FrameTest, BeginFramePreparesLastObjectFirstAndAdvancesTheStamp)
{
    std::vector<int> order;
    struct OrderProbe : ProbePrimitive {
        std::vector<int>* order;
        OrderProbe(Material* m, int id, std::vector<int>* o) : ProbePrimitive(m, id), order(o) {}
        void PrepareFrame(const Vec3* camera) override
        {
            ProbePrimitive::PrepareFrame(camera);
            order->push_back(id);
        }
    } a{&flat, 0, &order}, b{&flat, 1, &order}, c{&flat, 2, &order};
    Install({&a, &b, &c});
    frameStamp = 41;
    BeginFrame();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(a.lastPrepareCamera, &cameraPos);
    EXPECT_EQ(frameStamp, 42);
}

TEST_F(FrameTest, BeginFrameStepsTheFadeAndStopsAtItsEnds)
{
    struct Case { int level, step; std::vector<int> levels; int stepAfter; };
    const Case cases[] = {
        {77, 0, {77, 77}, 0},
        {100, -60, {40, 0, 0}, 0},
        {240, 60, {255, 255}, 0},
        {0, 60, {60, 120, 180}, 60},
    };
    for (const Case& c : cases) {
        fadeLevel = c.level;
        fadeStep = c.step;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            BeginFrame();
            EXPECT_EQ(fadeLevel, c.levels[i]) << "from " << c.level << " by " << c.step << ", frame " << i;
        }
        EXPECT_EQ(fadeStep, c.stepAfter) << "from " << c.level << " by " << c.step;
    }
}

TEST_F(FrameTest, AllMissFrameIsShadeEntryZeroWithoutSplits)
{
    shadeTable[0] = 0x1234;
    ProbePrimitive nothing{&flat};
    Region(nothing, [](int, int) { return false; });
    Install({&nothing});
    RenderOneFrame();
    EXPECT_EQ(TotalTraces(), kCoarseTraces);
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint16_t p) { return p == 0x1234; }));
    EXPECT_EQ(hitGrid[Grid(320, 180)], kHitNone);

    // No objects at all: the same picture.
    std::fill(frame.begin(), frame.end(), kSentinel);
    Install({});
    RenderOneFrame();
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint16_t p) { return p == 0x1234; }));
}

TEST_F(FrameTest, SplitBlocksTraceOnlyTheirMissingMidpoints)
{
    // Only the coarse point (8, 8) sees the object: the four blocks around
    // it split, and the midpoints they share are traced once.
    ProbePrimitive patch{&flat};
    std::vector<std::pair<int, int>> order;
    patch.primaryRule = [this, &order](const Vec3& dir) {
        ++traces[Grid(dir.x, dir.y)];
        order.emplace_back(dir.x, dir.y);
        return dir.x >= 6 && dir.x <= 10 && dir.y >= 6 && dir.y <= 10 ? kFixedOne : -1;
    };
    Install({&patch});
    RenderOneFrame();

    const int midpoints[][2] = {{10, 8}, {10, 12}, {8, 10}, {10, 10}, {12, 10},  // block (2, 2)
                                {6, 8}, {6, 12}, {4, 10}, {6, 10},             // block (1, 2)
                                {10, 4}, {8, 6}, {10, 6}, {12, 6},             // block (2, 1)
                                {6, 4}, {4, 6}, {6, 6}};                       // block (1, 1)
    std::vector<int> expected(kGridPoints, 0);
    for (int y = 0; y < kGridHeight; y += 4)
        for (int x = 0; x < kGridWidth; x += 4) expected[Grid(x, y)] = 1;
    for (const auto& m : midpoints) expected[Grid(m[0], m[1])] = 1;
    for (int g = 0; g < kGridPoints; ++g)
        ASSERT_EQ(traces[g], expected[g]) << "grid point " << g % kGridWidth << "," << g / kGridWidth;
    // Blocks from the bottom-right, midpoints top, bottom, left, centre, right.
    ASSERT_EQ(order.size(), static_cast<size_t>(kCoarseTraces + 16));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(order[kCoarseTraces + i], std::make_pair(midpoints[i][0], midpoints[i][1])) << i;
    }

    // 2 x 2 fills: the top-left corner alone, the others averaged with it.
    EXPECT_EQ(Pixel(6, 6), 1000);
    EXPECT_EQ(Pixel(7, 7), 1000);
    EXPECT_EQ(Pixel(5, 5), 500);   // block at (4, 4): only its bottom-right corner hits
    EXPECT_EQ(Pixel(4, 4), 0);
    EXPECT_EQ(Pixel(11, 10), 500);  // block at (10, 10): top-right corner misses
    EXPECT_EQ(Pixel(10, 11), 500);
    EXPECT_EQ(Pixel(11, 11), 500);
    EXPECT_EQ(Pixel(10, 10), 1000);
    EXPECT_EQ(Pixel(13, 13), 0);
    EXPECT_EQ(hitGrid[Grid(6, 6)], 0);
    EXPECT_EQ(stampGrid[Grid(6, 6)], 1);
}

// A wall everywhere, lit from the camera's side, with the shadow of an
// occluder covering x >= 6: only the column of blocks at x 4..8 splits.
class ShadowEdgeTest : public FrameTest {
protected:
    Material wallSurface;
    Light light;
    ProbePrimitive wall{&wallSurface, 0}, occluder{&wallSurface, 1};

    void SetUp() override
    {
        FrameTest::SetUp();
        Region(wall, [](int, int) { return true; });
        wall.normal = {0, 0, -kFixedOne};
        occluder.rayRule = [](const Vec3& origin, const Vec3&) { return origin.x >= 6 ? F(1.0) : -1; };
        light.ambient = F(1.0);
        light.intensity = F(0.7);
        light.position = {0, 0, F(-10.0)};
        InstallLight(&light);
        Install({&wall, &occluder});
    }

    // The split column's midpoints: x = 6 on every even row, x = 4 and 8 on
    // the rows between coarse rows.
    static bool InSplitColumn(int x, int y) { return (x == 6 && y % 2 == 0) || ((x == 4 || x == 8) && y % 4 == 2); }
};

TEST_F(ShadowEdgeTest, ShadowEdgeAloneSplitsBlocks)
{
    RenderOneFrame();
    EXPECT_EQ(hitGrid[Grid(4, 0)], 0);
    EXPECT_EQ(hitGrid[Grid(8, 0)], kHitUnlit);
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x) {
            const bool coarse = x % 4 == 0 && y % 4 == 0;
            ASSERT_EQ(traces[Grid(x, y)], coarse || InSplitColumn(x, y) ? 1 : 0) << x << "," << y;
        }
    EXPECT_EQ(TotalTraces(), kCoarseTraces + 45 * 4 + 1);
    const int lit = Pixel(0, 0), dark = Pixel(12, 0);
    EXPECT_GT(lit, dark);
    EXPECT_EQ(Pixel(4, 50), lit);
    EXPECT_EQ(Pixel(5, 50), (lit + dark) / 2);  // lit top-left corner averaged with the dark one
    EXPECT_EQ(Pixel(6, 50), dark);
}

TEST_F(ShadowEdgeTest, StampStopsMatchingAfterFrame255)
{
    struct Case { int32_t stampBefore; int total; };
    const Case cases[] = {
        {254, kCoarseTraces + 45 * 4 + 1},  // frame 255: the stored byte still equals the counter
        {255, kCoarseTraces + 45 * 5},      // frame 256: every split block traces all five
        {1000, kCoarseTraces + 45 * 5},
    };
    for (const Case& c : cases) {
        std::fill(traces.begin(), traces.end(), 0);
        frameStamp = c.stampBefore;
        RenderOneFrame();
        EXPECT_EQ(TotalTraces(), c.total) << "stamp " << c.stampBefore + 1;
    }
    EXPECT_EQ(traces[Grid(6, 4)], 2);
    EXPECT_EQ(traces[Grid(6, 0)], 1);
}

TEST_F(ShadowEdgeTest, EveryPixelIsWrittenEveryFrame)
{
    for (int n = 0; n < 3; ++n) {
        std::fill(frame.begin(), frame.end(), kSentinel);
        light.position.x = F(2.0 * n);
        RenderOneFrame();
        EXPECT_EQ(std::count(frame.begin(), frame.end(), kSentinel), 0) << "frame " << n;
    }
}

// 2 x 2 fills called directly on hand-set corners of the block at grid (10, 20).
class QuadFillTest : public FrameTest {
protected:
    const int gTL = Grid(10, 20), gTR = Grid(12, 20), gBR = Grid(12, 22), gBL = Grid(10, 22);
    void SetCorner(int g, int hit, int shade, Fixed u = 0, Fixed v = 0)
    {
        hitGrid[g] = hit;
        shadeGrid[g] = shade;
        uGrid[g] = u;
        vGrid[g] = v;
    }
};

TEST_F(QuadFillTest, UntexturedTopLeftAveragesShadeValues)
{
    SetCorner(gTL, 3, 1000);
    SetCorner(gTR, 2, 2001);
    SetCorner(gBR, kHitTextured + 1, 37);  // textured corner: its shade value is averaged as is
    SetCorner(gBL, kHitNone, 0);
    SubdivideBlock(1, 2, 5, 10);
    EXPECT_EQ(Pixel(10, 20), 1000);
    EXPECT_EQ(Pixel(11, 20), 1500);
    EXPECT_EQ(Pixel(11, 21), 518);
    EXPECT_EQ(Pixel(10, 21), 500);
    EXPECT_EQ(Pixel(12, 20), kSentinel);
    EXPECT_EQ(Pixel(10, 22), kSentinel);
}

TEST_F(QuadFillTest, TexturedTopLeftTakesEachCornersTexel)
{
    SetCorner(gTL, kHitTextured, 3 * 256 + 100, F(1.0), F(2.0));
    SetCorner(gTR, kHitTextured, 50, F(5.0), F(2.0));
    SetCorner(gBR, kHitTextured, 201, F(-1.0), F(7.5));
    // An untextured corner reads whatever coordinates its grid point holds.
    SetCorner(gBL, 4, 7 * 256 + 20, F(9.0), 0);
    SubdivideBlock(1, 2, 5, 10);
    EXPECT_EQ(Pixel(10, 20), TexelAt(1, 2) * 256 + 100);
    EXPECT_EQ(Pixel(11, 20), TexelAt(5, 2) * 256 + 75);
    EXPECT_EQ(Pixel(11, 21), TexelAt(63, 7) * 256 + 150);
    EXPECT_EQ(Pixel(10, 21), TexelAt(9, 0) * 256 + 60);
}

TEST_F(QuadFillTest, UniformCoarseBlockPicksTheFillerByItsTopLeftCorner)
{
    // Block (2, 5) at grid (8, 20): equal codes, so no trace, just a fill.
    const int tl = Grid(8, 20), tr = Grid(12, 20), br = Grid(12, 24), bl = Grid(8, 24);
    for (int g : {tl, tr, br, bl}) SetCorner(g, 5, 200);
    SetCorner(tr, 5, 204);
    SetCorner(br, 5, 204);
    SubdivideBlock(2, 4, 2, 5);
    EXPECT_EQ(Pixel(8, 23), 200);
    EXPECT_EQ(Pixel(11, 23), 203);
    EXPECT_EQ(TotalTraces(), 0);

    for (int g : {tl, tr, br, bl}) SetCorner(g, kHitTextured + 5, 40, F(2.0), F(3.0));
    SubdivideBlock(2, 4, 2, 5);
    EXPECT_EQ(Pixel(8, 23), TexelAt(2, 3) * 256 + 40);
    EXPECT_EQ(Pixel(11, 20), TexelAt(2, 3) * 256 + 40);
}

} // namespace
