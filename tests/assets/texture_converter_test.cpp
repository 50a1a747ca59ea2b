/*
 * Tests conversion of a 64 x 64 picture of 16-bit pixels into a palette of up to 256 entries plus
 * a 4096-byte index map. It also covers the nearest-colour choice once the palette is full, the
 * byte forms of the .pal and .raw files, and ConvertTgaToTexture's file handling. Every failure
 * case starts from the same folder and must leave the listing, the old outputs and the input
 * exactly as they were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "assets/tga_header.h"
#include "assets/texture.h"
#include "assets/texture_converter.h"
#include "state/render_state.h"
#include "support/little_endian.h"
#include "support/scratch_dir.h"

namespace {

std::vector<uint16_t> Picture(uint16_t fill) { return std::vector<uint16_t>(kTexturePixels, fill); }

// A 16-bit 64 x 64 TGA file holding the pixels.
std::vector<uint8_t> TgaFile(const std::vector<uint16_t>& pixels)
{
    // kTextureTgaBytes is the 18-byte header plus two bytes per pixel, which the converter reports
    // as 8210.
    std::vector<uint8_t> bytes(kTextureTgaBytes);
    const auto header = MakeTgaHeader(kTextureSize, kTextureSize, true);
    std::copy(header.begin(), header.end(), bytes.begin());
    for (int j = 0; j < kTexturePixels; ++j)
        PutLe16(bytes, 18 + 2 * j, pixels[j]);
    return bytes;
}

// Red sits at bit 10, green at 5 and blue at 0, with bit 15 clear. Nothing is masked, so arguments
// must be 0 to 31; Rgb555(31, 0, 31) is 0x7C1F.
uint16_t Rgb555(int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

class ConverterFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const { WriteBytes(dir_.path() / name, bytes); }
    // Names in the scratch folder, so leftovers of a failed write show up.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir_{"assets"};
};

} // namespace

TEST(TextureConverter, SingleColourPicture)
{
    const TextureConversion c = ConvertPixelsToTexture(Picture(0x1234).data());
    EXPECT_EQ(c.palette[0], 0x1234);
    EXPECT_TRUE(std::all_of(c.palette + 1, c.palette + 256, [](uint16_t e) { return e == 0; }));
    EXPECT_TRUE(std::all_of(c.map, c.map + kTexturePixels, [](uint8_t i) { return i == 0; }));
    EXPECT_EQ(c.colourCount, 1);
    EXPECT_EQ(c.remappedPixels, 0);

    const std::vector<uint8_t> pal = PaletteFileBytes(c);
    ASSERT_EQ(pal.size(), 512u);
    EXPECT_EQ(pal[0], 0x34);
    EXPECT_EQ(pal[1], 0x12);
    // The palette file holds 256 little-endian entries, so 0x1234 becomes 0x34, 0x12 and the 255
    // unused entries are zero bytes.
    EXPECT_TRUE(std::all_of(pal.begin() + 2, pal.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(MapFileBytes(c).size(), 4096u);
}

TEST(TextureConverter, Bit15MakesADistinctEntryOfTheSameColour)
{
    std::vector<uint16_t> pixels = Picture(0x1234);
    pixels[100] = 0x9234;
    const TextureConversion c = ConvertPixelsToTexture(pixels.data());
    EXPECT_EQ(c.palette[0], 0x1234);
    EXPECT_EQ(c.palette[1], 0x9234);
    EXPECT_EQ(c.map[100], 1);
    EXPECT_EQ(c.map[101], 0);

    const std::vector<uint8_t> raw = MapFileBytes(c), pal = PaletteFileBytes(c);
    LoadTextureFromMemory(raw.data(), raw.size(), pal.data(), pal.size(), 120, 5);
    // Compares the shade ramp of entry 0 (levels 0 to 255) with that of entry 1. Bit 15 gives a
    // new palette index but the same colours.
    EXPECT_TRUE(std::equal(shadeTables[5], shadeTables[5] + 256, shadeTables[5] + 256));
}

TEST(TextureConverter, Exactly256ColoursInOrderOfFirstAppearance)
{
    std::vector<uint16_t> pixels(kTexturePixels);
    for (int j = 0; j < kTexturePixels; ++j)
        pixels[j] = static_cast<uint16_t>(0x7FFF - ((j * 37) % 256) * 3);
    const TextureConversion c = ConvertPixelsToTexture(pixels.data());
    EXPECT_EQ(c.colourCount, 256);
    EXPECT_EQ(c.remappedPixels, 0);
    bool used[256] = {};
    for (int j = 0; j < kTexturePixels; ++j) {
        ASSERT_EQ(c.palette[c.map[j]], pixels[j]) << j;
        used[c.map[j]] = true;
    }
    EXPECT_TRUE(std::all_of(std::begin(used), std::end(used), [](bool u) { return u; }));
    // First appearance decides the index.
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(c.map[j], j);
}

TEST(TextureConverter, ColoursBeyond256TakeTheNearestKeptColour)
{
    // 256 colours fill the palette first: entry k is (k % 32, k % 32, k / 32) ...
    std::vector<uint16_t> pixels(kTexturePixels, 0);
    // Red and green run 0 to 31 together while blue only reaches 7. Pixel 0 is black, which is
    // also the colour of every unset pixel.
    for (int k = 0; k < 256; ++k)
        pixels[k] = Rgb555(k % 32, k % 32, k / 32);
    // ... then new colours arrive, several times each.
    struct Case {
        uint16_t colour;
        int index;
    };
    // In the (31, 0, 31) case, red and green cost (31 - c)^2 + c^2, which is least at c = 15 or
    // 16; blue 7 adds 24^2 = 576. The (5, 5, 9) case lands on blue 7 at distance 4.
    const Case cases[] = {
        {Rgb555(10, 10, 20), 7 * 32 + 10},                          // only blue differs: 13 * 13
        {Rgb555(10, 11, 3), 3 * 32 + 10},                           // ties with 3 * 32 + 11
        {Rgb555(31, 0, 31), 7 * 32 + 15},                           // ties with 7 * 32 + 16 at 481
        {static_cast<uint16_t>(0x8000 | Rgb555(5, 5, 9)), 7 * 32 + 5},  // bit 15 plays no part
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int copy = 0; copy < 3; ++copy)
            pixels[300 + 10 * i + copy] = cases[i].colour;
    const TextureConversion c = ConvertPixelsToTexture(pixels.data());
    EXPECT_EQ(c.remappedColours, 4);
    // Four new colours at three pixels each give 12 remapped pixels; colourCount counts all 260
    // distinct colours seen.
    EXPECT_EQ(c.remappedPixels, 12);
    EXPECT_EQ(c.colourCount, 256 + 4);
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int copy = 0; copy < 3; ++copy)
            EXPECT_EQ(c.map[300 + 10 * i + copy], cases[i].index) << std::hex << cases[i].colour;
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(c.palette[k], pixels[k]);
    EXPECT_EQ(c.map[4095], 0);
}

TEST(TextureConverter, NearestEntryTiesGoToTheLowerIndex)
{
    // Entry 2 is entry 1 with bit 15 set, so the two are equally near any colour.
    const uint16_t palette[] = {Rgb555(0, 0, 2), Rgb555(0, 0, 4), static_cast<uint16_t>(Rgb555(0, 0, 4) | 0x8000), Rgb555(0, 0, 3)};
    // With all four entries, the exact match at index 3 wins. With three, entries 0 and 1 are each
    // one step from blue 3, and the lower index wins. Blue 5 with bit 15 ties entries 1 and 2, and
    // 1 wins.
    EXPECT_EQ(NearestPaletteEntry(palette, 4, Rgb555(0, 0, 3)), 3);
    EXPECT_EQ(NearestPaletteEntry(palette, 3, Rgb555(0, 0, 3)), 0);
    EXPECT_EQ(NearestPaletteEntry(palette, 3, 0x8000 | Rgb555(0, 0, 5)), 1);
}

TEST_F(ConverterFiles, WritesPaletteAndMap)
{
    std::vector<uint16_t> pixels = Picture(0x7C00);
    // The first pixel's colour takes palette index 0, so blue maps to 0 and every red pixel maps
    // to 1.
    pixels[0] = 0x001F;
    Write("in.tga", TgaFile(pixels));
    const ConvertOutcome out = ConvertTgaToTexture(Path("in.tga"), Path("out.raw"), Path("out.pal"));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.warning, "");
    EXPECT_EQ(ReadBytes(dir_.path() / "out.pal"), PaletteFileBytes(out.conversion));
    const std::vector<uint8_t> raw = ReadBytes(dir_.path() / "out.raw");
    ASSERT_EQ(raw.size(), 4096u);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 1);
    EXPECT_EQ(out.conversion.palette[1], 0x7C00);
}

TEST_F(ConverterFiles, HeaderMismatchWarnsAndConvertsByFixedOffsets)
{
    std::vector<uint8_t> tga = TgaFile(Picture(0x0421));
    // Byte 12 is the low byte of the width, so the header claims 32 x 64. The pixel data, plus 100
    // trailing bytes, stays laid out as for 64 x 64.
    tga[12] = 32;
    const std::vector<uint8_t> trailing(100, 0x55);
    tga.insert(tga.end(), trailing.begin(), trailing.end());
    Write("in.tga", tga);
    const ConvertOutcome out = ConvertTgaToTexture(Path("in.tga"), Path("out.raw"), Path("out.pal"));
    EXPECT_EQ(out.error, "");
    EXPECT_NE(out.warning.find("32 x 64"), std::string::npos) << out.warning;
    EXPECT_EQ(out.conversion.colourCount, 1);
}

TEST_F(ConverterFiles, FailuresLeaveNoPartialOrMixedOutput)
{
    Write("in.tga", TgaFile(Picture(0x1111)));
    Write("short.tga", std::vector<uint8_t>(8000));
    std::filesystem::create_directory(dir_.path() / "dir.raw");
    Write("old.raw", {1, 2, 3});
    Write("old.pal", {4, 5, 6});
    ASSERT_EQ(mkfifo((dir_.path() / "fifo.pal").c_str(), 0600), 0);
    // link.tga names the same file as in.tga, so writing the palette there would overwrite the
    // input.
    std::filesystem::create_hard_link(dir_.path() / "in.tga", dir_.path() / "link.tga");
    struct Case {
        const char* name;
        std::string in, raw, pal;
        const char* reason;
    };
    const Case cases[] = {
        {"missing input", Path("none.tga"), Path("old.raw"), Path("old.pal"), "cannot open"},
        {"short input", Path("short.tga"), Path("old.raw"), Path("old.pal"), "8000 of 8210 bytes"},
        {"unreadable input", Path("dir.raw"), Path("old.raw"), Path("old.pal"), "cannot read"},
        {"no such folder", Path("in.tga"), Path("nowhere/x.raw"), Path("nowhere/x.pal"), "cannot create"},
        {"map over a folder", Path("in.tga"), Path("dir.raw"), Path("old.pal"), "is a directory"},
        {"palette over a FIFO", Path("in.tga"), Path("old.raw"), Path("fifo.pal"), "not a regular file"},
        {"over its input through a link", Path("in.tga"), Path("old.raw"), Path("link.tga"), "over the input"},
        {"over its input", Path("in.tga"), Path("in.tga"), Path("old.pal"), "over the input"},
        {"over its input by another name", Path("in.tga"), Path("old.raw"), Path("../") + dir_.path().filename().string() + "/in.tga",
         "over the input"},
        {"map and palette one file", Path("in.tga"), Path("old.raw"), Path("old.raw"), "two different files"},
    };
    // The listing taken once beforehand must match after every case. So no temporary file,
    // half-written file or nowhere folder may remain.
    const std::vector<std::string> before = Listing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertOutcome out = ConvertTgaToTexture(c.in, c.raw, c.pal);
        EXPECT_NE(out.error.find(c.reason), std::string::npos) << out.error;
        EXPECT_EQ(Listing(), before);
        EXPECT_EQ(ReadBytes(dir_.path() / "old.raw"), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(ReadBytes(dir_.path() / "old.pal"), (std::vector<uint8_t>{4, 5, 6}));
        EXPECT_EQ(ReadBytes(dir_.path() / "in.tga"), TgaFile(Picture(0x1111)));
    }
}
