/*
 * Tests what a headless run writes for each presented frame: a checksum line into a chosen FILE,
 * and a PNG file in a frames directory. The tests draw on the display surface between GXBeginDraw
 * and GXEndDraw, or show a picture with ShowPicture, and then call FramePresented, which numbers
 * frames from zero. Whichever of the surface or the picture was shown last is what gets hashed and
 * saved. The checksum and PNG writers are also tested alone: exact hash values, colour expansion,
 * reported paths, temporary files that are cleaned up, and file modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/frame_output.h"
#include "platform/output/picture_png.h"
#include "platform/output/surface_png.h"
#include "support/platform_fixtures.h"
#include "support/rgb_png.h"

namespace {

// Fills the surface through the drawing pointer as the program would.
void PaintSurface(uint8_t (*byteAt)(int))
{
    // GXBeginDraw returns a pointer kDrawPointerOffset bytes into the surface, so subtracting the
    // offset reaches byte 0 of the whole display.
    uint8_t* start = GXBeginDraw() - kDrawPointerOffset;
    for (int i = 0; i < kDisplayBytes; i++)
        start[i] = byteAt(i);
    GXEndDraw();
}

void SetPixel(int line, int pixel, uint16_t colour)
{
    uint8_t* at = GXBeginDraw() - kDrawPointerOffset + line * kDisplayLineBytes + 2 * pixel;
    at[0] = colour & 0xff;
    at[1] = colour >> 8;
    // Ending the draw after each pixel makes the surface the thing shown again, even if a picture
    // was shown before.
    GXEndDraw();
}

std::string ReadText(FILE* file)
{
    // The writer leaves the position at the end, so rewind before reading; fgets pieces are
    // joined, so lines longer than the buffer still come back whole.
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file))
        text += buffer;
    return text;
}

} // namespace

using FrameOutputTest = PlatformTest;

TEST(Checksum, Fnv1a64OverTheWholeSurface)
{
    // Static, so a whole display's bytes do not sit on the stack.
    static uint8_t surface[kDisplayBytes];
    std::memset(surface, 0, sizeof surface);
    EXPECT_EQ(SurfaceChecksum(surface), 0x1100fdb97cd50325ull);
    for (int i = 0; i < kDisplayBytes; i++)
        surface[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(SurfaceChecksum(surface), 0x9880746e41725325ull);
    surface[kDisplayBytes - 1] ^= 1;  // the last byte counts too
    EXPECT_NE(SurfaceChecksum(surface), 0x9880746e41725325ull);
}

// Bytes 10 20 30 ff 00 80 whatever the machine's byte order; hashing the
// words as they lie in little-endian memory would give 466dccfd434d6b92.
TEST(Checksum, Fnv1a64OverAPicturesRgbBytes)
{
    // Words are 0x00RRGGBB, and the hash covers the three colour bytes in R, G, B order.
    const uint32_t pixels[] = {0x00102030, 0x00FF0080};
    EXPECT_EQ(PictureChecksum({pixels, 2, 1}), 0x755590fbf56aa498ull);
    const uint32_t unusedTopByte[] = {0xAB102030, 0xCDFF0080};
    EXPECT_EQ(PictureChecksum({unusedTopByte, 2, 1}), 0x755590fbf56aa498ull) << "the top byte is not a colour";
}

TEST(Checksum, LineIsFourDigitFrameAndSixteenLowercaseHexDigits)
{
    EXPECT_EQ(ChecksumLine(0, 0x1100fdb97cd50325ull), "0000 1100fdb97cd50325");
    // The frame number is padded to at least four digits and the hash to sixteen hex digits; 12345
    // below keeps all five of its digits.
    EXPECT_EQ(ChecksumLine(418, 0xABCull), "0418 0000000000000abc");
    EXPECT_EQ(ChecksumLine(12345, ~0ull), "12345 ffffffffffffffff");
}

TEST_F(FrameOutputTest, ChecksumsPrintedPerPresentedFrame)
{
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Checksum lines go to the temporary file; the output is reset to nullptr before fclose, so
    // nothing writes to a closed FILE.
    SetChecksumOutput(out);
    PlatformOptions options;
    options.headless = true;
    options.frames.checksums = true;
    Start(options);
    PaintSurface([](int) -> uint8_t { return 0; });
    FramePresented();
    // The same bytes as the checksum test, so frames 0000 and 0001 must show those same two
    // hashes.
    PaintSurface([](int i) { return static_cast<uint8_t>(i * 7 + 3); });
    FramePresented();
    EXPECT_EQ(PresentedFrameCount(), 2);
    EXPECT_FALSE(FrameOutputFailed());
    EXPECT_EQ(ReadText(out), "0000 1100fdb97cd50325\n0001 9880746e41725325\n");
    SetChecksumOutput(nullptr);
    std::fclose(out);
}

TEST_F(FrameOutputTest, NothingWrittenWithoutOptions)
{
    FILE* out = std::tmpfile();
    SetChecksumOutput(out);
    // Without checksums or a frames directory the frame is still counted, but no line is written.
    StartHeadless();
    FramePresented();
    EXPECT_EQ(PresentedFrameCount(), 1);
    EXPECT_EQ(ReadText(out), "");
    SetChecksumOutput(nullptr);
    std::fclose(out);
}

TEST_F(FrameOutputTest, PngDecodesBackWithBitReplication)
{
    ScratchDir scratch;
    PlatformOptions options;
    options.headless = true;
    // Neither "frames" nor "nested" exists yet; startup creates both levels.
    options.frames.framesDir = scratch / "frames/nested";  // created when missing
    Start(options);
    PaintSurface([](int) -> uint8_t { return 0; });
    struct {
        int line, pixel;
        uint16_t colour;
        uint8_t r, g, b;
    } cases[] = {
        {0, 0, 0xFFFF, 255, 255, 255},   {0, 319, 0xF800, 255, 0, 0},
        {239, 0, 0x07E0, 0, 255, 0},     {239, 319, 0x001F, 0, 0, 255},
        {30, 5, 0x0841, 8, 8, 8},        {100, 100, 0x8410, 132, 130, 132},
        {205, 17, 0x7BEF, 123, 125, 123},
    };
    // Each 5/6/5 field is widened by replicating its high bits: 0x8410 has red 16, green 32 and
    // blue 16, giving 16<<3|16>>2 = 132, 32<<2|32>>4 = 130 and 132.
    for (const auto& c : cases)
        SetPixel(c.line, c.pixel, c.colour);
    FramePresented();
    // Two presents with nothing drawn between them must give two equal files, named by frame
    // number.
    FramePresented();

    for (const char* name : {"frame-0000.png", "frame-0001.png"}) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb = ReadRgbPng(scratch / (std::string("frames/nested/") + name), &width, &height);
        ASSERT_EQ(width, 320) << name;
        ASSERT_EQ(height, 240) << name;
        for (const auto& c : cases) {
            // Rows are 320 pixels of 3 bytes each, with no padding.
            const uint8_t* at = &rgb[(c.line * 320 + c.pixel) * 3];
            EXPECT_EQ(at[0], c.r) << name << " " << c.line << "," << c.pixel;
            EXPECT_EQ(at[1], c.g) << name << " " << c.line << "," << c.pixel;
            EXPECT_EQ(at[2], c.b) << name << " " << c.line << "," << c.pixel;
        }
        EXPECT_EQ(rgb[(1 * 320 + 1) * 3], 0) << "untouched pixels stay black";
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "frames/nested/frame-0002.png"));
    // Frames are written under a ".part" name first and renamed, so no such file may remain.
    EXPECT_FALSE(std::filesystem::exists(scratch / "frames/nested/frame-0000.png.part"));
}

// Checksums and PNG frames follow what is on screen: the picture from
// ShowPicture on, the surface again from the next GXEndDraw.
TEST_F(FrameOutputTest, PictureReplacesTheSurfaceUntilGXEndDraw)
{
    ScratchDir scratch;
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    SetChecksumOutput(out);
    PlatformOptions options;
    options.headless = true;
    options.frames.checksums = true;
    options.frames.framesDir = scratch / "frames";
    Start(options);
    PaintSurface([](int i) { return static_cast<uint8_t>(i * 7 + 3); });
    FramePresented(0);
    const uint32_t pixels[] = {0x00102030, 0x00FF0080};
    // The picture replaces the surface in both outputs, and its PNG takes the picture's own size
    // of 2 x 1.
    ShowPicture(pixels, 2, 1);
    FramePresented(1);
    // GXEndDraw alone brings back the surface, which still holds frame 0's bytes, so frame 2
    // matches frame 0 in both outputs.
    GXEndDraw();
    FramePresented(2);
    SetChecksumOutput(nullptr);

    EXPECT_EQ(ReadText(out), "0000 9880746e41725325\n0001 755590fbf56aa498\n0002 9880746e41725325\n");
    std::fclose(out);
    int width = 0, height = 0;
    const std::vector<uint8_t> picture = ReadRgbPng(scratch / "frames/frame-0001.png", &width, &height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(picture, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF, 0x00, 0x80}));
    EXPECT_EQ(ReadAll(scratch / "frames/frame-0002.png"), ReadAll(scratch / "frames/frame-0000.png"))
        << "the surface's frame once the surface is shown again";
}

TEST_F(FrameOutputTest, UnusableFramesDirFailsStartup)
{
    ScratchDir scratch;
    WriteBytes(scratch / "file", {1, 2, 3});
    std::filesystem::create_directory(scratch / "locked");
    // Read and execute only: files cannot be created in it.
    chmod((scratch / "locked").c_str(), 0500);
    // Root ignores the permission bits, so the locked directory only fails for other users.
    bool root = geteuid() == 0;

    struct {
        std::string dir;
        bool expectFailure;
    } cases[] = {
        {scratch / "file", true},
        {scratch / "file/below", true},
        {scratch / "locked", !root},
        {scratch / "fresh", false},
    };
    for (const auto& c : cases) {
        PlatformOptions options;
        options.headless = true;
        options.frames.framesDir = c.dir;
        // Each case starts and shuts down the platform on its own, so one failure does not carry
        // into the next case.
        PlatformStartupResult result = PlatformStartup(options);
        if (c.expectFailure) {
            EXPECT_EQ(result, PlatformStartupResult::kFramesDirUnusable) << c.dir;
            // The error message must name the directory that was refused.
            EXPECT_NE(PlatformError().find(c.dir), std::string::npos) << PlatformError();
        } else {
            EXPECT_EQ(result, PlatformStartupResult::kOk) << c.dir << ": " << PlatformError();
        }
        PlatformShutdown();
    }
}

TEST_F(FrameOutputTest, FailedWriteIsReportedAndStopsFurtherFrames)
{
    ScratchDir scratch;
    PlatformOptions options;
    options.headless = true;
    options.frames.framesDir = scratch / "frames";
    Start(options);
    FramePresented();
    // The directory vanishes mid-run: the next frame cannot be written.
    std::filesystem::remove_all(scratch / "frames");
    // The write fails, but the frame is still counted and the failure flag is set.
    FramePresented();
    EXPECT_TRUE(FrameOutputFailed());
    EXPECT_EQ(PresentedFrameCount(), 2);
}

// An odd width and every byte value in every channel: no row padding, no
// channel order or byte order slips.
TEST(PicturePng, DecodesBackPixelForPixel)
{
    constexpr int kWidth = 37, kHeight = 7;
    // 37 x 7 = 259 pixels, so i passes 255 and every channel wraps through all byte values.
    std::vector<uint32_t> pixels(kWidth * kHeight);
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < pixels.size(); i++) {
        const uint8_t r = static_cast<uint8_t>(i), g = static_cast<uint8_t>(i * 3 + 85);
        const uint8_t b = static_cast<uint8_t>(255 - i);
        // The top byte is set to 0xFF, which must not show up in the decoded colours.
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
        expected.insert(expected.end(), {r, g, b});
    }
    ScratchDir scratch;
    std::string error;
    ASSERT_EQ(WritePicturePng(scratch / "picture.png", {pixels.data(), kWidth, kHeight}, PngTarget::kReplace, &error),
              PngWritten::kYes)
        << error;
    int width = 0, height = 0;
    EXPECT_EQ(ReadRgbPng(scratch / "picture.png", &width, &height), expected);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // Only picture.png may remain in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "no temporary left";
}

TEST(SurfacePng, UnwritablePathReportsTheFile)
{
    static uint8_t surface[kDisplayBytes];
    std::string error;
    EXPECT_FALSE(WriteSurfacePng("/nonexistent-dir/frame.png", surface, &error));
    EXPECT_NE(error.find("/nonexistent-dir/frame.png"), std::string::npos) << error;
}

// A frame that cannot take its final name (a folder holds it) leaves no
// temporary behind.
TEST(SurfacePng, FailedRenameRemovesTheTemporary)
{
    static uint8_t surface[kDisplayBytes];
    // A fixed name under the test temp directory, cleared first in case an earlier run left it
    // behind.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "velmora-png-rename";
    std::filesystem::remove_all(dir);
    // A non-empty directory holds the final name, so renaming the written file onto it fails.
    std::filesystem::create_directories(dir / "frame-0000.png" / "inside");
    std::string error;
    EXPECT_FALSE(WriteSurfacePng((dir / "frame-0000.png").string(), surface, &error));
    EXPECT_NE(error.find("frame-0000.png"), std::string::npos) << error;
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary was left beside the frame";
    std::filesystem::remove_all(dir);
}

// Replacing a frame never widens who may read it; a new frame follows the umask.
TEST(SurfacePng, ReplacedFrameKeepsItsModeAndANewOneFollowsTheUmask)
{
    static uint8_t surface[kDisplayBytes];
    ScratchDir scratch;
    const std::string old = scratch / "frame-0000.png";
    std::ofstream(old) << "older run";
    ASSERT_EQ(chmod(old.c_str(), 0600), 0);
    // Umask 027 removes group write and all bits for others, so the new frame must come out 0640.
    const mode_t previousMask = umask(027);
    std::string error;
    EXPECT_TRUE(WriteSurfacePng(old, surface, &error)) << error;
    EXPECT_TRUE(WriteSurfacePng(scratch / "frame-0001.png", surface, &error)) << error;
    // The umask is restored before any ASSERT can end the test early.
    umask(previousMask);
    struct stat info;
    ASSERT_EQ(stat(old.c_str(), &info), 0);
    // The existing file was replaced but keeps 0600, not the umask's 0640.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((scratch / "frame-0001.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}
