// The remaster's finish: colours between table levels with no RGB565 step,
// texture lookups that blend texel colours (never palette indices), and
// edge pixels that mix the colours of the shapes on either side, nothing
// else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/large_overlay.h"
#include "assets/shade_table.h"
#include "primitives/sphere.h"
#include "remaster/remaster.h"
#include "remaster/remaster_colour.h"
#include "scenes/scene_fixture.h"
#include "state/render_state.h"

namespace {

struct Channels {
    int r, g, b;
};
Channels Split(uint32_t c) { return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}; }

// A shade table built as the loaders build theirs, in slot 7 for the test.
class RampTable {
public:
    RampTable() : previous(shadeTables[7]), table(kShadeTableEntries) { shadeTables[7] = table.data(); }
    ~RampTable() { shadeTables[7] = previous; }
    void Ramp(int entry, int divisor, int r, int g, int b) { BuildShadeRamp(7, entry, divisor, r, g, b); }
    const uint16_t* Data() const { return table.data(); }

private:
    uint16_t* previous;
    std::vector<uint16_t> table;
};

} // namespace

TEST(RemasterColour, RampsAreReadBackFromTheTable)
{
    RampTable table;
    struct Case {
        int divisor, r, g, b;
    };
    for (const Case& c : {Case{130, 250, 170, 130}, Case{120, 40, 90, 255}, Case{80, 7, 0, 200}}) {
        table.Ramp(3, c.divisor, c.r, c.g, c.b);
        const RampColour ramp = RecoverRamp(table.Data(), 3);
        // Within a level's share at the channel's last step.
        EXPECT_NEAR(ramp.red * c.divisor, c.r, 0.02 * c.r + 1) << c.divisor;
        EXPECT_NEAR(ramp.green * c.divisor, c.g, 0.02 * c.g + 1) << c.divisor;
        EXPECT_NEAR(ramp.blue * c.divisor, c.b, 0.02 * c.b + 1) << c.divisor;
    }
}

TEST(RemasterColour, ShadingHasNoRgb565Steps)
{
    RampTable table;
    table.Ramp(250, 130, 250, 170, 130);
    std::vector<uint8_t> texture(64 * 64, 250);
    RemasterPalette palette;
    palette.Use(table.Data(), texture.data());
    // A sphere's light falling from level 130 to 20 in small fractions:
    // every channel moves by one unit at most per eighth of a level, and
    // takes values RGB565 has no room for.
    Channels before = Split(palette.Shade(250, 130 << kLevelFraction));
    bool between565 = false;
    for (int32_t level = (130 << kLevelFraction) - 128; level >= 20 << kLevelFraction; level -= 128) {
        const Channels now = Split(palette.Shade(250, level));
        EXPECT_LE(before.r - now.r, 1) << level;
        EXPECT_LE(before.g - now.g, 1) << level;
        EXPECT_LE(before.b - now.b, 1) << level;
        EXPECT_GE(before.r - now.r, 0) << level;
        between565 |= now.r % 8 != 0 && now.g % 4 != 0;
        before = now;
    }
    EXPECT_TRUE(between565);
    // The textured path shades the same way.
    const uint32_t plain = palette.Shade(250, 100 << kLevelFraction);
    const uint32_t textured = palette.Textured(5 << 16, 9 << 16, 0, 100 << kLevelFraction);
    EXPECT_LE(std::abs(Split(plain).r - Split(textured).r), 1);
    EXPECT_LE(std::abs(Split(plain).b - Split(textured).b), 1);
}

TEST(RemasterColour, TextureLookupsBlendTexelColours)
{
    RampTable table;
    table.Ramp(10, 100, 200, 0, 0);    // red
    table.Ramp(200, 100, 0, 0, 200);   // blue: palette index 200, far from 10
    table.Ramp(105, 100, 0, 255, 0);   // green: the index halfway, which must never show
    std::vector<uint8_t> texture(64 * 64, 10);
    texture[0 * 64 + 1] = 200;  // texel (1, 0)
    RemasterPalette palette;
    palette.Use(table.Data(), texture.data());
    const int32_t level = 100 << kLevelFraction;
    const Fixed centre = 0x8000;
    struct Case {
        Fixed u;
        int red, blue;
    };
    // At texel centres the texel's own colour, halfway the mean of the two
    // colours, at u = 0 the wrap between texels 63 and 0 (both red).
    for (const Case& c : {Case{centre, 200, 0}, Case{0x18000, 0, 200}, Case{0x10000, 100, 100}, Case{0, 200, 0}}) {
        const Channels got = Split(palette.Textured(c.u, centre, 0, level));
        EXPECT_NEAR(got.r, c.red, 2) << c.u;
        EXPECT_NEAR(got.b, c.blue, 2) << c.u;
        EXPECT_EQ(got.g, 0) << c.u;
    }
    // Far away (a pixel spanning the whole texture) the mean of every texel.
    const Channels far = Split(palette.Textured(centre, centre, 12, level));
    EXPECT_NEAR(far.r, 200 * 4095 / 4096.0, 2);
    EXPECT_NEAR(far.b, 200 / 4096.0, 1);
}

TEST(RemasterColour, RowFillsMatchSingleLookups)
{
    // A texture of many colours, so every texel cell's four corners differ.
    RampTable table;
    for (int e = 0; e < 16; ++e)
        table.Ramp(e, 100, 15 * e, 255 - 13 * e, (e * 97) % 256);
    std::vector<uint8_t> texture(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        texture[i] = static_cast<uint8_t>((i * 7 + i / 64 * 3) % 16);
    RemasterPalette palette;
    palette.Use(table.Data(), texture.data());
    struct Case {
        const char* name;
        Fixed u, v, du, dv;
        int32_t level, dLevel;
        float lod, dLod;
        int count;
    };
    const Case cases[] = {
        {"inside one cell", 0x28000, 0x38000, 0x1000, 0x800, 80 << kLevelFraction, 300, -3, 0, 8},
        {"across cells", 0x14000, 0x9000, 0x5000, 0x3000, 200 << kLevelFraction, -900, -1, 0, 16},
        {"backwards over the wrap", 0x10000, 0x8000, -0x7000, -0x2000, 40 << kLevelFraction, 0, -0.5f, 0, 16},
        {"forwards over the wrap", 0x3F0000, 0x3F8000, 0x3000, 0x3000, 120 << kLevelFraction, 20, -2, 0, 32},
        {"down a column", 0x8000, 0x20000, 0, 0x6000, 60 << kLevelFraction, 100, -1, 0, 8},
        {"a texel a pixel", 0x18000, 0x8000, 0x10000, 0x10000, 255 << kLevelFraction, -2000, -0.1f, 0, 8},
        {"receding into the mips", 0x30000, 0x50000, 0x24000, 0x11000, 150 << kLevelFraction, -500, -0.5f, 0.4f, 16},
    };
    for (const Case& c : cases) {
        uint32_t row[32];
        RemasterPalette::Span span{c.u, c.v, c.du, c.dv, c.level, c.dLevel, c.lod, c.dLod};
        palette.FillTextured(row, c.count, span);
        for (int i = 0; i < c.count; ++i) {
            const Channels want = Split(palette.Textured(c.u + i * c.du, c.v + i * c.dv, c.lod + i * c.dLod,
                                                         c.level + i * c.dLevel));
            const Channels got = Split(row[i]);
            EXPECT_NEAR(got.r, want.r, 1) << c.name << ", pixel " << i;
            EXPECT_NEAR(got.g, want.g, 1) << c.name << ", pixel " << i;
            EXPECT_NEAR(got.b, want.b, 1) << c.name << ", pixel " << i;
        }
    }
}

// The wide fills are chosen by the processor, so they must give the narrow
// fills' pixels to the bit: spans of every length (odd ones end on a single
// pixel, untextured ones on up to seven), forwards and backwards over the
// texture's wrap, levels rising and falling past the ends of the range,
// receding ones in and out of every mip level.
TEST(RemasterColour, WideFillsAreTheNarrowOnesToTheBit)
{
    if (!RemasterPalette::WideFillAvailable())
        GTEST_SKIP() << "this processor has no wide fill";
    RampTable table;
    for (int e = 0; e < 16; ++e)
        table.Ramp(e, 60 + e, 15 * e, 255 - 13 * e, (e * 97) % 256);
    std::vector<uint8_t> texture(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        texture[i] = static_cast<uint8_t>((i * 7 + i / 64 * 3) % 16);
    RemasterPalette palette;
    palette.Use(table.Data(), texture.data());
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>(seed);
    };
    for (int n = 0; n < 2000; ++n) {
        const int count = 1 + n % 33;
        RemasterPalette::Span span{};
        span.u = next();
        span.v = next();
        span.du = next() >> 13;  // up to four texels a pixel, either way
        span.dv = next() >> 13;
        span.level = (next() & 0x3FFFFFF) % (kMaxLevel + 1);
        span.dLevel = next() >> 19;
        uint32_t narrow[33], wide[33];
        palette.FillMagnifiedNarrow(narrow, count, span);
        palette.FillMagnifiedWide(wide, count, span);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(wide[i], narrow[i]) << "span " << n << ", pixel " << i << " of " << count;

        // The same span receding through the mip levels: lods from below 0
        // (pixel by pixel, magnified) past the last level, rising and falling.
        span.lod = static_cast<float>(static_cast<uint32_t>(next()) % 1700) / 200.0f - 1.5f;
        span.dLod = static_cast<float>(static_cast<uint32_t>(next()) % 1000) / 1000.0f * 0.6f - 0.3f;
        palette.FillMinifiedNarrow(narrow, count, span);
        palette.FillMinifiedWide(wide, count, span);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(wide[i], narrow[i]) << "receding span " << n << ", pixel " << i << " of " << count;

        // An untextured run from one end of its entry's levels towards the other.
        const int32_t dLevel = span.dLevel / 4;
        const int32_t start = dLevel >= 0 ? span.level / 2 : kMaxLevel - span.level / 2;
        const uint32_t* colours = palette.EntryColours(n % 16);
        RemasterPalette::FillShadedNarrow(narrow, count, colours, start, dLevel);
        RemasterPalette::FillShadedWide(wide, count, colours, start, dLevel);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(wide[i], narrow[i]) << "untextured run " << n << ", pixel " << i << " of " << count;
    }
}

class RemasterEdgeTest : public SceneTest {};

TEST_F(RemasterEdgeTest, EdgePixelsMixTheShapesOnEitherSide)
{
    // Two flat spheres, one half in front of the other, on a black
    // background: every pixel is a mix of black and the two colours.
    RampTable table;
    table.Ramp(250, 100, 250, 200, 40);
    table.Ramp(251, 100, 30, 60, 240);
    std::vector<uint8_t> texture(64 * 64, 0);
    Material front, back;
    front.colourBase = 250 << 8;
    back.colourBase = 251 << 8;
    Sphere near, far;
    near.material = &front;
    far.material = &back;
    near.noLighting = far.noLighting = 1;
    near.position = {-FixFromInt(2), 0, FixFromInt(30)};
    far.position = {FixFromInt(3), FixFromInt(1), FixFromInt(40)};
    near.SetSize(FixFromInt(5));
    far.SetSize(FixFromInt(6));
    Light light;
    light.ambient = FixFromInt(2);
    light.position = {0, FixFromInt(50), 0};

    // The render state, put back afterwards.
    Primitive* const savedObjects[2] = {objects[0], objects[1]};
    const int savedCounts[2] = {objectCount, lightCount};
    Light* const savedLight = lights[0];
    const Vec3 savedCamera = cameraPos;
    const CameraView savedView = activeView;
    const Fixed savedFog[3] = {farDistance, fogStart, fogScale};
    const uint16_t* savedTable = activeShadeTable;
    const uint8_t* savedTexture = activeTexture;
    objects[0] = &far;
    objects[1] = &near;
    objectCount = 2;
    lights[0] = &light;
    lightCount = 1;
    cameraPos = {0, 0, 0};
    activeView = {{0, 0, 0}, {0, 0, FixFromInt(10)}, 0};
    farDistance = FixFromInt(1000);
    fogStart = FixFromInt(900);
    fogScale = FixRecip(FixFromInt(100));
    activeShadeTable = table.Data();
    activeTexture = texture.data();

    RemasterRenderer renderer(640, 360, 2);
    renderer.RenderInstalledScene(0);

    RemasterPalette palette;
    palette.Use(table.Data(), texture.data());
    const int32_t level = 50 << kLevelFraction;  // 25 ambient, times 2
    const Channels a = Split(palette.Shade(250, level)), b = Split(palette.Shade(251, level));
    int mixed = 0, both = 0;
    for (int i = 0; i < renderer.Width() * renderer.Height(); ++i) {
        const Channels p = Split(renderer.Picture()[i]);
        // Solve p = s a + t b over the three channels (least squares); the
        // rest must be rounding, and s, t must be a mix's weights.
        const double aa = a.r * a.r + a.g * a.g + a.b * a.b, bb = b.r * b.r + b.g * b.g + b.b * b.b;
        const double ab = a.r * b.r + a.g * b.g + a.b * b.b;
        const double pa = p.r * a.r + p.g * a.g + p.b * a.b, pb = p.r * b.r + p.g * b.g + p.b * b.b;
        const double det = aa * bb - ab * ab;
        const double s = (pa * bb - pb * ab) / det, t = (pb * aa - pa * ab) / det;
        const double dr = p.r - s * a.r - t * b.r, dg = p.g - s * a.g - t * b.g, db = p.b - s * a.b - t * b.b;
        ASSERT_LT(dr * dr + dg * dg + db * db, 4.0) << "pixel " << i << " is no mix of the two colours";
        ASSERT_GT(s, -0.02) << i;
        ASSERT_GT(t, -0.02) << i;
        ASSERT_LT(s + t, 1.02) << i;
        mixed += (s > 0.05 && s < 0.95) || (t > 0.05 && t < 0.95);
        both += s > 0.05 && t > 0.05;
    }
    // The outlines are smoothed, and where the spheres meet both show.
    EXPECT_GT(mixed, 100);
    EXPECT_GT(both, 10);

    objects[0] = savedObjects[0];
    objects[1] = savedObjects[1];
    objectCount = savedCounts[0];
    lightCount = savedCounts[1];
    lights[0] = savedLight;
    cameraPos = savedCamera;
    activeView = savedView;
    farDistance = savedFog[0];
    fogStart = savedFog[1];
    fogScale = savedFog[2];
    activeShadeTable = savedTable;
    activeTexture = savedTexture;
}

TEST(LargeOverlay, ParsesWholeMultiplesOnly)
{
    const auto file = [](int width, int height, int bits, size_t pixels) {
        std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                      uint8_t(height), uint8_t(height >> 8), uint8_t(bits), 0};
        bytes.resize(bytes.size() + 3 * pixels, 0);
        if (pixels > 0) {
            bytes[18] = 1, bytes[19] = 2, bytes[20] = 3;  // first stored pixel: the bottom row's first
        }
        return bytes;
    };
    std::string problem;
    const std::vector<uint8_t> good = file(640, 166, 24, 640 * 166);
    const LargeOverlay overlay = ParseLargeOverlay(good.data(), good.size(), problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(overlay.width, 640);
    EXPECT_EQ(overlay.pixels[165 * 640], 0x030201u);  // B, G, R on file; bottom row last
    struct Case {
        int width, height, bits;
        size_t pixels;
    };
    for (const Case& c : {Case{320, 83, 24, 320 * 83}, Case{640, 160, 24, 640 * 160}, Case{640, 166, 16, 640 * 166},
                          Case{640, 166, 24, 1000}}) {
        const std::vector<uint8_t> bad = file(c.width, c.height, c.bits, c.pixels);
        problem.clear();
        EXPECT_EQ(ParseLargeOverlay(bad.data(), bad.size(), problem).width, 0) << c.width << "x" << c.height;
        EXPECT_NE(problem, "");
    }
}
