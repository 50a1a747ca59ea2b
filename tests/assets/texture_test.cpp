/*
 * Tests PaletteEntryColour and the texture loaders. The loaders copy a 4096-byte index map into
 * textureMaps[slot]. From a 512-byte palette of 256 little-endian entries, they build one shade
 * ramp per entry in shadeTables[slot]. Absent data counts as zero and extra data is ignored. The
 * file tests load by device path from a scratch device root. They check for one warning line per
 * troubled file, naming its device and host paths, and for the zero fill that follows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/shade_table.h"
#include "assets/texture.h"
#include "state/render_state.h"
#include "support/little_endian.h"
#include "support/scratch_device_root.h"

namespace {

std::vector<uint8_t> MapBytes(uint8_t seed)
{
    std::vector<uint8_t> map(kTextureBytes);
    // Byte i is i * 31 + seed modulo 256. Since 31 is odd, every 256-byte block holds each value
    // once, and different seeds give different maps.
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<uint8_t>(i * 31 + seed);
    return map;
}

std::vector<uint8_t> PaletteBytes(const std::vector<uint16_t>& entries)
{
    // Entries beyond the list stay 0, which is black.
    std::vector<uint8_t> bytes(kPaletteBytes);
    for (size_t i = 0; i < entries.size(); ++i)
        PutLe16(bytes, 2 * i, entries[i]);
    return bytes;
}

// The colour of entry at the level equal to the divisor: the palette colour itself.
uint16_t AtDivisor(int slot, int entry, int divisor) { return shadeTables[slot][entry * 256 + divisor]; }

bool AllZero(const uint8_t* p, size_t n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); }

class TextureFile : public ::testing::Test, protected ScratchDeviceRoot {};

} // namespace

// Each 5-bit field is multiplied by 8, so 31 becomes 248. 0x8421 has bit 15 set and a 1 in each
// field, giving 8, 8, 8.
TEST(PaletteEntry, ChannelsTimesEightIgnoringBit15)
{
    struct Case {
        uint16_t entry;
        PaletteColour colour;
    };
    const Case cases[] = {
        {0x7FFF, {248, 248, 248}}, {0xFFFF, {248, 248, 248}}, {0x7C00, {248, 0, 0}},
        {0x03E0, {0, 248, 0}},     {0x001F, {0, 0, 248}},     {0x8421, {8, 8, 8}},
    };
    for (const Case& c : cases) {
        const PaletteColour got = PaletteEntryColour(c.entry);
        EXPECT_EQ(got.red, c.colour.red) << std::hex << c.entry;
        EXPECT_EQ(got.green, c.colour.green) << std::hex << c.entry;
        EXPECT_EQ(got.blue, c.colour.blue) << std::hex << c.entry;
    }
}

TEST(Texture, LoadsMapAndBuildsARampPerPaletteEntry)
{
    const std::vector<uint8_t> map = MapBytes(5);
    const std::vector<uint8_t> palette = PaletteBytes({0x7FFF, 0xFFFF, 0x7C00, 0x0000, 0x3DEF});
    LoadTextureFromMemory(map.data(), map.size(), palette.data(), palette.size(), 120, 2);
    ASSERT_NE(textureMaps[2], nullptr);
    EXPECT_TRUE(std::equal(map.begin(), map.end(), textureMaps[2]));
    // Texel (u, v) is byte v * 64 + u.
    EXPECT_EQ(textureMaps[2][10 * 64 + 3], map[643]);

    // 0x7FFF is 248, 248, 248 at the divisor level, which packs to 31, 62, 31, that is 0xFFDF.
    EXPECT_EQ(AtDivisor(2, 0, 120), 0xFFDF);
    EXPECT_EQ(AtDivisor(2, 1, 120), 0xFFDF);  // bit 15 makes no difference
    // At level 255 each channel is 248 * 255 / 120, about 527, clamped to 255, so the ramp ends
    // white.
    EXPECT_EQ(shadeTables[2][0 * 256 + 255], 0xFFFF);
    EXPECT_EQ(AtDivisor(2, 2, 120), 0xF800);
    // 0x3DEF has 15 in each field, which is 120 per channel and packs to 15, 30, 15.
    EXPECT_EQ(AtDivisor(2, 4, 120), 0x7BCF);  // 120, 120, 120
    for (int entry = 0; entry < 256; ++entry)
        EXPECT_EQ(shadeTables[2][entry * 256], 0) << entry;
    // Entry 3 is given as 0x0000, and entries 5 and 255 lie beyond the list, so all three stay
    // black even at full level.
    for (int entry : {3, 5, 255})
        EXPECT_EQ(shadeTables[2][entry * 256 + 255], 0) << entry;  // palette 0 stays black
}

TEST(Texture, ReloadReplacesMapAndTable)
{
    const std::vector<uint8_t> palette = PaletteBytes(std::vector<uint16_t>(256, 0x7FFF));
    const std::vector<uint8_t> first = MapBytes(1);
    LoadTextureFromMemory(first.data(), first.size(), palette.data(), palette.size(), 120, 3);
    // An extra ramp that the next load must also wipe.
    BuildShadeRamp(3, 250, 130, 250, 170, 130);

    // A shorter second load: nothing of the first map or table survives.
    const std::vector<uint8_t> second = MapBytes(9);
    const std::vector<uint8_t> palette2 = PaletteBytes({0x001F});
    // Only 100 map bytes and a single palette entry are given. The rest of the map and entries 1
    // to 255 must come out zero.
    LoadTextureFromMemory(second.data(), 100, palette2.data(), 2, 80, 3);
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 100, textureMaps[3]));
    EXPECT_TRUE(AllZero(textureMaps[3] + 100, kTextureBytes - 100));
    EXPECT_EQ(AtDivisor(3, 0, 80), 0x001F);
    for (int entry = 1; entry < 256; ++entry)
        ASSERT_EQ(shadeTables[3][entry * 256 + 255], 0) << entry;
}

TEST_F(TextureFile, LoadsByDevicePathWithoutWarning)
{
    WriteData("floor.raw", MapBytes(7));
    WriteData("floor.pal", PaletteBytes({0x1234, 0x7FFF}));
    testing::internal::CaptureStderr();
    LoadTexture(DevicePath("floor.raw").c_str(), DevicePath("floor.pal").c_str(), 120, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<uint8_t> map = MapBytes(7);
    EXPECT_TRUE(std::equal(map.begin(), map.end(), textureMaps[0]));
    EXPECT_EQ(AtDivisor(0, 1, 120), 0xFFDF);
}

TEST_F(TextureFile, TroubleGivesOneWarningPerFileAndZeroFill)
{
    const std::vector<uint16_t> grey(256, 0x7FFF);
    struct Case {
        const char* name;
        int rawBytes;      // -1: missing, -2: a directory
        int paletteBytes;
        std::vector<const char*> rawReasons, paletteReasons;
    };
    const Case cases[] = {
        {"raw missing", -1, 512, {"cannot open", "all zero"}, {}},
        {"palette missing", 4096, -1, {}, {"cannot open", "all zero"}},
        {"palette short", 4096, 300, {}, {"floor.pal", "300 of 512 bytes"}},
        {"both short", 10, 2, {"10 of 4096 bytes"}, {"2 of 512 bytes"}},
        {"raw a directory", -2, 512, {"is a directory"}, {}},
        {"longer files", 5000, 600, {"5000 bytes where the format has 4096", "ignored"},
         {"600 bytes where the format has 512"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all also clears the folder left by the directory case.
        std::filesystem::remove_all(DataPath("floor.raw"));
        std::filesystem::remove_all(DataPath("floor.pal"));
        std::vector<uint8_t> raw = MapBytes(3), palette = PaletteBytes(grey);
        // Shorter sizes cut the data; longer ones pad raw with 0xEE and the palette with 0xFF,
        // bytes the loader must ignore. Negative codes give 0 bytes, and no file is written.
        raw.resize(std::max(c.rawBytes, 0), 0xEE);
        palette.resize(std::max(c.paletteBytes, 0), 0xFF);
        if (c.rawBytes >= 0)
            WriteData("floor.raw", raw);
        if (c.rawBytes == -2)
            std::filesystem::create_directory(DataPath("floor.raw"));
        if (c.paletteBytes >= 0)
            WriteData("floor.pal", palette);

        testing::internal::CaptureStderr();
        LoadTexture(DevicePath("floor.raw").c_str(), DevicePath("floor.pal").c_str(), 120, 0);
        const std::string warnings = testing::internal::GetCapturedStderr();

        const size_t lines = std::count(warnings.begin(), warnings.end(), '\n');
        EXPECT_EQ(lines, (c.rawReasons.empty() ? 0u : 1u) + (c.paletteReasons.empty() ? 0u : 1u)) << warnings;
        for (const auto& [reasons, name] : {std::pair{c.rawReasons, "floor.raw"}, std::pair{c.paletteReasons, "floor.pal"}}) {
            if (reasons.empty())
                continue;
            // Starting the search at the file's device path picks out that file's line, which must
            // also name the host path.
            const std::string line = warnings.substr(warnings.find(std::string("\\My Documents\\Data\\") + name));
            EXPECT_NE(line.find(DataPath(name).string()), std::string::npos) << warnings;
            for (const char* reason : reasons)
                EXPECT_NE(line.find(reason), std::string::npos) << warnings;
        }

        // For example, 10 raw bytes keep 10, 5000 keep 4096, and -1 and -2 keep 0.
        const size_t rawKept = std::clamp(c.rawBytes, 0, 4096);
        EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + rawKept, textureMaps[0]));
        EXPECT_TRUE(AllZero(textureMaps[0] + rawKept, kTextureBytes - rawKept));
        // Each entry takes two bytes: 300 palette bytes keep 150 grey entries, 600 keep all 256,
        // and the rest are black.
        const int entriesKept = std::clamp(c.paletteBytes, 0, 512) / 2;
        for (int entry = 0; entry < 256; ++entry)
            ASSERT_EQ(AtDivisor(0, entry, 120), entry < entriesKept ? 0xFFDF : 0) << entry;
    }
}
