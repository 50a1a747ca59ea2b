/*
 * Tests loading of the 320 x 83 sixteen-bit logo overlay into the logoImages slots, both from a
 * memory buffer and by device path. A synthetic file is built from an 18-byte TGA header followed
 * by hashed pixel values, with eight known conversions at the front. Every slot pixel is compared
 * with LogoPixelToRgb565 of its file pixel, or with 0 past the data supplied. The file tests
 * capture stderr and expect exactly one warning line, naming both the device path and the host
 * path, whenever something is off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/logo_image.h"
#include "assets/tga_header.h"
#include "support/little_endian.h"
#include "support/scratch_device_root.h"

namespace {

// A well-formed overlay file whose pixel i holds a value derived from i, with
// the Part's conversion examples at the start.
constexpr uint16_t kExamples[][2] = {
    {0x7C00, 0xF800}, {0x03E0, 0x07C0}, {0x001F, 0x001F}, {0x7FFF, 0xFFDF},
    {0x8000, 0x0000}, {0x0020, 0x0040}, {0x0421, 0x0841}, {0xFFFF, 0xFFDF},
};

// The unsigned product wraps modulo 2^32, is shifted right by 7 and keeps its low 16 bits. So
// FilePixel(0) is 0 and FilePixel(1) is 0x6EF3.
uint16_t FilePixel(int i) { return static_cast<uint16_t>(i * 2654435761u >> 7); }

std::vector<uint8_t> OverlayFile()
{
    std::vector<uint8_t> bytes(kLogoFileBytes);
    const auto header = MakeTgaHeader(kLogoWidth, kLogoHeight, false);
    std::copy(header.begin(), header.end(), bytes.begin());
    for (int i = 0; i < kLogoPixels; ++i)
        PutLe16(bytes, 18 + 2 * i, FilePixel(i));
    // The examples overwrite the first eight hashed pixels.
    for (size_t e = 0; e < std::size(kExamples); ++e)
        PutLe16(bytes, 18 + 2 * e, kExamples[e][0]);
    return bytes;
}

void ExpectOverlayImage(int index, int pixelsPresent)
{
    const uint16_t* image = logoImages[index];
    ASSERT_NE(image, nullptr);
    for (size_t e = 0; e < std::size(kExamples); ++e)
        EXPECT_EQ(image[e], kExamples[e][1]) << "file pixel " << std::hex << kExamples[e][0];
    // Counting mismatches keeps this to one failing expectation instead of one per pixel.
    int mismatches = 0;
    for (int i = std::size(kExamples); i < kLogoPixels; ++i) {
        const uint16_t expected = i < pixelsPresent ? LogoPixelToRgb565(FilePixel(i)) : 0;
        mismatches += image[i] != expected;
    }
    EXPECT_EQ(mismatches, 0);
}

class LogoImageFile : public ::testing::Test, protected ScratchDeviceRoot {};

} // namespace

TEST(LogoImage, ConvertsEveryPixelInFileOrder)
{
    const std::vector<uint8_t> file = OverlayFile();
    LoadLogoImageFromMemory(0, file.data(), file.size());
    ExpectOverlayImage(0, kLogoPixels);
}

TEST(LogoImage, IgnoresBytesAfterThePixels)
{
    std::vector<uint8_t> file = OverlayFile();
    file.resize(file.size() + 1000, 0xAB);
    LoadLogoImageFromMemory(1, file.data(), file.size());
    ExpectOverlayImage(1, kLogoPixels);
}

TEST(LogoImage, ShortDataLeavesTheRestZero)
{
    const std::vector<uint8_t> file = OverlayFile();
    // 18 + 2000 bytes carry exactly pixels 0 to 999.
    LoadLogoImageFromMemory(0, file.data(), 18 + 2 * 1000);
    ExpectOverlayImage(0, 1000);

    // Cut inside pixel 1000: its low byte arrives, its high byte does not.
    LoadLogoImageFromMemory(0, file.data(), 18 + 2 * 1000 + 1);
    // Masking to the low byte models pixel 1000 as if its absent high byte were zero.
    EXPECT_EQ(logoImages[0][1000], LogoPixelToRgb565(FilePixel(1000) & 0x00FF));
    EXPECT_EQ(logoImages[0][1001], 0);

    // 17 bytes do not even cover the 18-byte header, so the whole image is expected to be zero.
    LoadLogoImageFromMemory(0, file.data(), 17);
    EXPECT_TRUE(std::all_of(logoImages[0], logoImages[0] + kLogoPixels, [](uint16_t p) { return p == 0; }));
}

TEST(LogoImage, ReloadReplacesTheWholeImage)
{
    const std::vector<uint8_t> file = OverlayFile();
    LoadLogoImageFromMemory(1, file.data(), file.size());
    std::vector<uint8_t> shorter(file.begin(), file.begin() + 18 + 2 * 500);
    LoadLogoImageFromMemory(1, shorter.data(), shorter.size());
    // Pixels 500 onward must be zero, so a reload clears the earlier image rather than overlaying
    // it.
    ExpectOverlayImage(1, 500);
}

TEST_F(LogoImageFile, WellFormedFileLoadsWithoutWarning)
{
    WriteData("a1.tga", OverlayFile());
    testing::internal::CaptureStderr();
    LoadLogoImage(0, DevicePath("a1.tga").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectOverlayImage(0, kLogoPixels);
}

TEST_F(LogoImageFile, TroubleGivesOneWarningAndZeroFill)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> (*make)();
        std::vector<const char*> reasons;
        int pixelsPresent;
    };
    // The short case keeps 318 - 18 = 300 bytes, which is 150 pixels. The header faults still
    // expect every pixel loaded, read at fixed offsets. Bytes 12 and 13 hold the width
    // little-endian, so the size case claims a width of 64.
    const Case cases[] = {
        {"missing", nullptr, {"cannot open", "No such file"}, 0},
        {"short", [] { auto f = OverlayFile(); f.resize(318); return f; }, {"short file, 318 of 53138 bytes", "zero"}, 150},
        {"id field", [] { auto f = OverlayFile(); f[0] = 5; return f; }, {"ID field of 5 bytes", "fixed offsets"}, kLogoPixels},
        {"colour map", [] { auto f = OverlayFile(); f[1] = 1; return f; }, {"colour map"}, kLogoPixels},
        {"compressed", [] { auto f = OverlayFile(); f[2] = 10; return f; }, {"image type 10"}, kLogoPixels},
        {"24 bits", [] { auto f = OverlayFile(); f[16] = 24; return f; }, {"24 bits per pixel"}, kLogoPixels},
        {"size", [] { auto f = OverlayFile(); f[12] = 64; f[13] = 0; return f; }, {"64 x 83 pixels, not 320 x 83"}, kLogoPixels},
        {"top origin", [] { auto f = OverlayFile(); f[17] = 0x20; return f; }, {"origin"}, kLogoPixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so the missing case finds no file and every other case writes a fresh one.
        std::filesystem::remove(DataPath("a2.tga"));
        if (c.make)
            WriteData("a2.tga", c.make());
        testing::internal::CaptureStderr();
        LoadLogoImage(1, DevicePath("a2.tga").c_str());
        const std::string warning = testing::internal::GetCapturedStderr();
        // Exactly one newline means exactly one warning line per load.
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_NE(warning.find("\\My Documents\\Data\\a2.tga"), std::string::npos) << warning;
        EXPECT_NE(warning.find(DataPath("a2.tga").string()), std::string::npos) << warning;
        for (const char* reason : c.reasons)
            EXPECT_NE(warning.find(reason), std::string::npos) << warning;
        if (c.pixelsPresent == 0)
            EXPECT_TRUE(std::all_of(logoImages[1], logoImages[1] + kLogoPixels, [](uint16_t p) { return p == 0; }));
        else
            ExpectOverlayImage(1, c.pixelsPresent);
    }
}

TEST_F(LogoImageFile, UnreadableFileIsReportedAndZero)
{
    // Unlike the missing case, here the path exists but is not a file.
    std::filesystem::create_directory(DataPath("a1.tga"));
    testing::internal::CaptureStderr();
    LoadLogoImage(0, DevicePath("a1.tga").c_str());
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("is a directory"), std::string::npos) << warning;
    EXPECT_TRUE(std::all_of(logoImages[0], logoImages[0] + kLogoPixels, [](uint16_t p) { return p == 0; }));
}
