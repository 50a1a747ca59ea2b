/*
 * Tests BuildShadeRamp and BuildFixedShadeEntries, which write 256-level ramps of RGB565 colours
 * into shadeTables, one ramp per entry starting at entry * 256. The fixture swaps zeroed tables
 * into slots 0 and 1 and restores the originals afterwards, so each test sees only what it wrote.
 */
#include <gtest/gtest.h>

#include "assets/shade_table.h"
#include "state/render_state.h"

namespace {

class ShadeRamp : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int t : {0, 1}) {
            saved_[t] = shadeTables[t];
            // The () value-initialises every entry to zero.
            shadeTables[t] = new uint16_t[kShadeTableEntries]();
        }
    }
    void TearDown() override
    {
        for (int t : {0, 1}) {
            // The fixture's own tables are freed before the saved pointers are put back, so
            // nothing leaks and nothing is freed twice.
            delete[] shadeTables[t];
            shadeTables[t] = saved_[t];
        }
    }
    uint16_t* saved_[2] = {};
};

} // namespace

TEST_F(ShadeRamp, WorkedExamples)
{
    struct Case {
        int table, entry, divisor, red, green, blue, level;
        uint16_t colour;
    };
    // The cases fit each channel scaled by level / divisor, clamped to 255 and then truncated into
    // 5-6-5 fields. For example, 100 * 60 / 120 = 50, and 50 >> 3 = 6 gives red 0x3000. Likewise,
    // 255/200/40 packs as 31, 50, 5 into 0xFE45.
    const Case cases[] = {
        {0, 7, 120, 248, 248, 248, 120, 0xFFDF},  // the palette colour itself
        {0, 7, 120, 248, 248, 248, 255, 0xFFFF},  // saturated
        {0, 7, 120, 248, 248, 248, 0, 0x0000},
        // factor 168/80 rounds below 2.1 in single precision: green 251, not 252
        {1, 3, 80, 0, 120, 0, 168, 0x07C0},
        {1, 3, 80, 0, 120, 0, 255, 0x07E0},
        {0, 200, 120, 100, 0, 0, 60, 0x3000},      // 50: red field 6
        {0, 255, 1, 255, 255, 255, 1, 0xFFFF},
        {0, 9, 100, 79, 0, 0, 10, 0x0000},         // 7.9 truncates to 7: field 0, not 1
        {0, 9, 100, 79, 0, 0, 11, 0x0800},
        {0, 4, 120, 0, 0, 255, 200, 0x001F},       // one channel saturates on its own
        {0, 4, 120, 200, 100, 20, 240, 0xFE45},    // 255 / 200 / 40: red clamps, the others double
    };
    for (const Case& c : cases) {
        BuildShadeRamp(c.table, c.entry, c.divisor, c.red, c.green, c.blue);
        EXPECT_EQ(shadeTables[c.table][c.entry * 256 + c.level], c.colour)
            << "table " << c.table << " entry " << c.entry << " level " << c.level;
    }
}

TEST_F(ShadeRamp, FixedEntriesOverwriteThePaletteRamps)
{
    for (int entry : {250, 251})
        BuildShadeRamp(0, entry, 120, 17, 33, 99);
    BuildShadeRamp(1, 250, 120, 17, 33, 99);
    BuildFixedShadeEntries();

    struct Case {
        int table, entry;
        uint16_t at130, at255;
    };
    // Each fixed ramp replaces whatever BuildShadeRamp wrote there, yet it still starts at black
    // and saturates to white.
    const Case cases[] = {{0, 250, 0xFD50, 0xFFFF}, {0, 251, 0xFF30, 0xFFFF}, {1, 250, 0x84BF, 0xFFFF}};
    for (const Case& c : cases) {
        const uint16_t* ramp = shadeTables[c.table] + c.entry * 256;
        EXPECT_EQ(ramp[0], 0) << c.table << "/" << c.entry;
        EXPECT_EQ(ramp[130], c.at130) << c.table << "/" << c.entry;
        EXPECT_EQ(ramp[255], c.at255) << c.table << "/" << c.entry;
    }
    // Neighbouring entries are left alone.
    EXPECT_EQ(shadeTables[1][251 * 256 + 130], 0);
    EXPECT_EQ(shadeTables[0][249 * 256 + 130], 0);
}

TEST_F(ShadeRamp, LevelZeroIsBlackAndRampsRiseMonotonically)
{
    for (int entry = 0; entry < 256; ++entry)
        BuildShadeRamp(0, entry, 120, entry, 255 - entry, (entry * 7) % 256);
    for (int entry = 0; entry < 256; ++entry) {
        const uint16_t* ramp = shadeTables[0] + entry * 256;
        ASSERT_EQ(ramp[0], 0) << entry;
        for (int level = 1; level < 256; ++level) {
            // Each field on its own never falls as the level rises.
            for (int shift : {11, 5, 0}) {
                // Green is six bits at shift 5; red and blue are five bits each.
                const int mask = shift == 5 ? 0x3F : 0x1F;
                ASSERT_GE((ramp[level] >> shift) & mask, (ramp[level - 1] >> shift) & mask)
                    << "entry " << entry << " level " << level;
            }
        }
    }
}
