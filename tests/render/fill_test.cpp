#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "render/fill.h"
#include "render_fixture.h"

namespace {

constexpr Fixed F(double v) { return static_cast<Fixed>(v * 65536.0); }
constexpr uint16_t kSentinel = 0xBEEF;

using Block4 = std::array<std::array<int, 4>, 4>;

// Fills go to a block away from the frame's edges so that a write outside the
// n x n block shows up in the sentinel around it.
class FillTest : public RenderFixture {
protected:
    static constexpr int kX = 40, kY = 20;

    void SetUp() override
    {
        RenderFixture::SetUp();
        std::fill(frame.begin(), frame.end(), kSentinel);
    }

    uint16_t* Dest() { return framebuffer + kX + kFrameWidth * kY; }
    int Pixel(int i, int j) const { return frame[kX + i + kFrameWidth * (kY + j)]; }

    void ExpectBlock(const Block4& rows)
    {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(i, j), rows[j][i]) << "pixel " << i << "," << j;
    }

    int WrittenPixels() const
    {
        int count = 0;
        for (uint16_t p : frame) count += p != kSentinel;
        return count;
    }

    // Corner grid points of a textured block: distinct, far apart.
    static constexpr int gTL = 1000, gTR = 1004, gBR = 2288, gBL = 2284;
    void SetCorner(int g, int shade, Fixed u, Fixed v)
    {
        shadeGrid[g] = shade;
        uGrid[g] = u;
        vGrid[g] = v;
    }
};

TEST_F(FillTest, ShadedBlockInterpolatesBilinearlyWithStepsRoundedDown)
{
    struct Case { const char* name; int tl, tr, br, bl; Block4 rows; };
    const Case cases[] = {
        {"equal corners", 500, 500, 500, 500,
         {{{500, 500, 500, 500}, {500, 500, 500, 500}, {500, 500, 500, 500}, {500, 500, 500, 500}}}},
        {"horizontal ramp", 100, 104, 104, 100,
         {{{100, 101, 102, 103}, {100, 101, 102, 103}, {100, 101, 102, 103}, {100, 101, 102, 103}}}},
        {"step 768", 0, 3, 3, 0,
         {{{0, 0, 1, 2}, {0, 0, 1, 2}, {0, 0, 1, 2}, {0, 0, 1, 2}}}},
        {"vertical ramp", 100, 100, 108, 108,
         {{{100, 100, 100, 100}, {102, 102, 102, 102}, {104, 104, 104, 104}, {106, 106, 106, 106}}}},
        {"decreasing edge", 104, 100, 100, 104,
         {{{104, 103, 102, 101}, {104, 103, 102, 101}, {104, 103, 102, 101}, {104, 103, 102, 101}}}},
        {"twisted", 0, 4, 20, 8,
         {{{0, 1, 2, 3}, {2, 3, 5, 6}, {4, 6, 8, 10}, {6, 8, 11, 13}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(frame.begin(), frame.end(), kSentinel);
        FillShadedBlock(2, c.tl, c.tr, c.br, c.bl, Dest(), activeShadeTable);
        ExpectBlock(c.rows);
        EXPECT_EQ(WrittenPixels(), 16);
    }
}

TEST_F(FillTest, ShadedBlockOfLevelThreeCoversEightByEight)
{
    FillShadedBlock(3, 0, 8, 8, 0, Dest(), activeShadeTable);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(i, j), i) << i << "," << j;
    EXPECT_EQ(WrittenPixels(), 64);
}

TEST_F(FillTest, TexturedBlockInterpolatesCoordinatesAndLevel)
{
    // u runs 0..4 texels across, v 1..5 texels down, the level 0..8 across.
    SetCorner(gTL, 0, 0, F(1.0));
    SetCorner(gTR, 8, F(4.0), F(1.0));
    SetCorner(gBR, 8, F(4.0), F(5.0));
    SetCorner(gBL, 0, 0, F(5.0));
    FillTexturedBlock(2, gTL, gTR, gBR, gBL, Dest(), activeShadeTable);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Pixel(i, j), TexelAt(i, j + 1) * 256 + 2 * i) << i << "," << j;
    EXPECT_EQ(WrittenPixels(), 16);
}

TEST_F(FillTest, TextureRepeatsEverySixtyFourTexels)
{
    const struct { Fixed u, v; int column, row; } cases[] = {
        {-32768, 0, 63, 0},       // -0.5 texel
        {0, -32768, 0, 63},
        {F(64.0), F(2.0), 0, 2},  // 64.0 texels
        {F(3.0), F(64.0), 3, 0},
        {F(-64.5), F(130.75), 63, 2},
    };
    for (const auto& c : cases) {
        for (int g : {gTL, gTR, gBR, gBL}) SetCorner(g, 40, c.u, c.v);
        FillTexturedBlock(2, gTL, gTR, gBR, gBL, Dest(), activeShadeTable);
        EXPECT_EQ(Pixel(0, 0), TexelAt(c.column, c.row) * 256 + 40) << c.u << "," << c.v;
        EXPECT_EQ(Pixel(3, 3), TexelAt(c.column, c.row) * 256 + 40) << c.u << "," << c.v;
        EXPECT_EQ(TexelIndex(gTL), c.row * 64 + c.column) << c.u << "," << c.v;
    }
}

TEST_F(FillTest, TexturedBlockUsesOnlyTheLowEightBitsAsTheLevel)
{
    SetCorner(gTL, 300, 0, 0);
    SetCorner(gTR, 44, 0, 0);
    SetCorner(gBR, 3 * 256 + 44, 0, 0);  // a colour row in the shade value does not count
    SetCorner(gBL, 44, 0, 0);
    FillTexturedBlock(2, gTL, gTR, gBR, gBL, Dest(), activeShadeTable);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(i, j), TexelAt(0, 0) * 256 + 44) << i << "," << j;
}

TEST_F(FillTest, TexelIndexOfAGridPoint)
{
    uGrid[77] = F(3.5);
    vGrid[77] = F(2.0);
    EXPECT_EQ(TexelIndex(77), 131);
    uGrid[78] = F(-0.5);
    vGrid[78] = F(-0.5);
    EXPECT_EQ(TexelIndex(78), 63 * 64 + 63);
}

} // namespace

namespace {

// The textured fill's steps as written, on whole 32-bit values with
// arithmetic shifts; the result is the shade-table index of each pixel.
std::vector<int> LiteralTexturedFill(int level, int gTL, int gTR, int gBR, int gBL)
{
    const int n = 1 << level;
    auto s = [](int g) { return (shadeGrid[g] & 255) * 1024; };
    int sL = s(gTL), uL = uGrid[gTL], vL = vGrid[gTL];
    int sR = s(gTR), uR = uGrid[gTR], vR = vGrid[gTR];
    const int sLs = (s(gBL) - s(gTL)) >> level, uLs = (uGrid[gBL] - uGrid[gTL]) >> level,
              vLs = (vGrid[gBL] - vGrid[gTL]) >> level;
    const int sRs = (s(gBR) - s(gTR)) >> level, uRs = (uGrid[gBR] - uGrid[gTR]) >> level,
              vRs = (vGrid[gBR] - vGrid[gTR]) >> level;
    std::vector<int> indices;
    for (int row = 0; row < n; ++row) {
        const int ds = (sR - sL) >> level, du = (uR - uL) >> level, dv = (vR - vL) >> level;
        int sv = sL, u = uL, v = vL;
        for (int i = 0; i < n; ++i) {
            const int texel = activeTexture[((v >> 16) & 63) * 64 + ((u >> 16) & 63)];
            indices.push_back(texel * 256 + (sv >> 10));
            sv += ds;
            u += du;
            v += dv;
        }
        sL += sLs; uL += uLs; vL += vLs;
        sR += sRs; uR += uRs; vR += vRs;
    }
    return indices;
}

} // namespace

// Coordinates anywhere in the 32-bit range, steps that wrap, levels with
// colour rows above them: the 4 x 4 fill and the general one agree with the
// steps pixel for pixel.
TEST_F(FillTest, TexturedBlocksFollowTheStepsForAnyCorners)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> near(-8 * 65536, 8 * 65536);
    for (int trial = 0; trial < 20000; ++trial) {
        const bool wide = trial % 2 == 0;
        for (int g : {gTL, gTR, gBR, gBL})
            SetCorner(g, static_cast<int>(rng() & 0xFFFF), wide ? any(rng) : near(rng), wide ? any(rng) : near(rng));
        for (int level : {2, 3}) {
            if (level == 3 && trial % 16 != 0)
                continue;
            // Level 3 reads corners 8 apart; keep the same four values there.
            const int tl = gTL, tr = gTL + (1 << level), bl = gTL + kGridWidth * (1 << level), br = bl + (1 << level);
            for (auto [from, to] : {std::pair{gTR, tr}, {gBR, br}, {gBL, bl}}) {
                shadeGrid[to] = shadeGrid[from];
                uGrid[to] = uGrid[from];
                vGrid[to] = vGrid[from];
            }
            FillTexturedBlock(level, tl, tr, br, bl, Dest(), activeShadeTable);
            const std::vector<int> expected = LiteralTexturedFill(level, tl, tr, br, bl);
            const int n = 1 << level;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(Pixel(i, j), expected[j * n + i]) << "trial " << trial << ", level " << level << ", pixel " << i << "," << j;
        }
    }
}

// Corner values at the ends of their ranges: coordinates that wrap past
// INT32_MAX or INT32_MIN within the block, the steepest falling and rising
// levels, the colour-row bits above the level.
TEST_F(FillTest, TexturedBlocksFollowTheStepsAtTheExtremes)
{
    struct Corner { int shade; Fixed u, v; };
    struct Case { const char* name; Corner tl, tr, br, bl; };
    const Case cases[] = {
        {"levels 255 to 0 across", {255, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 0, 0}},
        {"levels 0 to 255 down", {0, 0, 0}, {0, 0, 0}, {255, 0, 0}, {255, 0, 0}},
        {"only the low byte is the level", {0xFFFF, 0, 0}, {0x0100, 0, 0}, {0xFF00, 0, 0}, {0x01FF, 0, 0}},
        {"u wraps past INT32_MAX", {9, INT32_MAX - 3 * 65536, 0}, {9, INT32_MIN + 5 * 65536, 0},
         {9, INT32_MIN + 5 * 65536, F(8.0)}, {9, INT32_MAX - 3 * 65536, F(8.0)}},
        {"v falls past INT32_MIN", {99, 0, INT32_MIN + 2}, {99, F(4.0), INT32_MIN + 2},
         {99, F(4.0), INT32_MAX - 65535}, {99, 0, INT32_MAX - 65535}},
        {"extreme corners", {255, INT32_MIN, INT32_MAX}, {0, INT32_MAX, INT32_MIN},
         {255, INT32_MIN, INT32_MIN}, {0, INT32_MAX, INT32_MAX}},
        {"falling steps that do not divide", {1, -1, -3}, {0, -7, -2}, {3, -5, -11}, {2, -2, -1}},
    };
    for (const Case& c : cases) {
        for (int level : {2, 3}) {
            const int n = 1 << level;
            const int tl = gTL, tr = gTL + n, bl = gTL + kGridWidth * n, br = bl + n;
            SetCorner(tl, c.tl.shade, c.tl.u, c.tl.v);
            SetCorner(tr, c.tr.shade, c.tr.u, c.tr.v);
            SetCorner(br, c.br.shade, c.br.u, c.br.v);
            SetCorner(bl, c.bl.shade, c.bl.u, c.bl.v);
            FillTexturedBlock(level, tl, tr, br, bl, Dest(), activeShadeTable);
            const std::vector<int> expected = LiteralTexturedFill(level, tl, tr, br, bl);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(Pixel(i, j), expected[j * n + i]) << c.name << ", level " << level << ", pixel " << i << "," << j;
        }
    }
}

namespace {

// The shaded fill's steps as written, on whole 32-bit values with arithmetic
// shifts; the result is the shade-table index of each pixel.
std::vector<int> LiteralShadedFill(int level, int tl, int tr, int br, int bl)
{
    const int n = 1 << level;
    int left = tl * 1024, right = tr * 1024;
    const int leftStep = ((bl - tl) * 1024) >> level, rightStep = ((br - tr) * 1024) >> level;
    std::vector<int> indices;
    for (int row = 0; row < n; ++row) {
        const int step = (right - left) >> level;
        for (int i = 0, acc = left; i < n; ++i, acc += step) indices.push_back(acc >> 10);
        left += leftStep;
        right += rightStep;
    }
    return indices;
}

} // namespace

// Corners anywhere in the 65536-entry table, rising and falling edges whose
// steps round down: every level's fill agrees with the steps pixel for pixel
// and writes nothing outside its block.
TEST_F(FillTest, ShadedBlocksFollowTheStepsForAnyCorners)
{
    struct Corners { int tl, tr, br, bl; };
    std::vector<Corners> cases = {
        {0, 0, 0, 0},
        {65535, 65535, 65535, 65535},
        {0, 65535, 65535, 0},
        {65535, 0, 0, 65535},
        {0, 0, 65535, 65535},
        {65535, 1, 0, 65534},
        {7, 3, 1, 5},      // small falling steps: rounded towards minus infinity
        {1, 2, 3, 4},
    };
    std::mt19937 rng(23);
    for (int i = 0; i < 5000; ++i)
        cases.push_back({static_cast<int>(rng() & 0xFFFF), static_cast<int>(rng() & 0xFFFF),
                         static_cast<int>(rng() & 0xFFFF), static_cast<int>(rng() & 0xFFFF)});
    for (size_t c = 0; c < cases.size(); ++c) {
        const Corners& k = cases[c];
        for (int level : {1, 2, 3}) {
            std::fill(frame.begin(), frame.end(), kSentinel);
            FillShadedBlock(level, k.tl, k.tr, k.br, k.bl, Dest(), activeShadeTable);
            const std::vector<int> expected = LiteralShadedFill(level, k.tl, k.tr, k.br, k.bl);
            const int n = 1 << level;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(Pixel(i, j), expected[j * n + i]) << "case " << c << ", level " << level << ", pixel " << i << "," << j;
            // Counted around the block, not in it: an index may equal the sentinel.
            int outside = 0;
            for (int y = -8; y < n + 8; ++y)
                for (int x = -8; x < n + 8; ++x)
                    outside += (x < 0 || x >= n || y < 0 || y >= n) && Pixel(x, y) != kSentinel;
            ASSERT_EQ(outside, 0) << "case " << c << ", level " << level;
        }
    }
}
