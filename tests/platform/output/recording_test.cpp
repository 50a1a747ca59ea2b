// The parts a recording is made of, in-process: the colours of the picture,
// the container chosen by name, the sound mixed in step with the virtual clock,
// and the progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/handheld/clock.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/output/record_format.h"
#include "platform/output/record_progress.h"
#include "platform/output/sound_capture.h"
#include "platform/base/surface_rgb.h"
#include "support/platform_fixtures.h"

// Each 16-bit pixel is RGB565. A channel widens by moving it to the top of the byte and filling
// the low bits with its own top bits. For 0x8410 (red 16, green 32, blue 16) that gives 128|4 =
// 132, 128|2 = 130 and 132, and a full channel reaches 255 rather than 248 or 252.
TEST(SurfaceRgb, ChannelsWidenByRepeatingTheirTopBits)
{
    struct {
        uint16_t pixel;
        uint8_t r, g, b;
    } cases[] = {
        {0x0000, 0, 0, 0},       {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0},
        {0x07E0, 0, 255, 0},     {0x001F, 0, 0, 255},     {0x0821, 8, 4, 8},
        {0x8410, 132, 130, 132},
    };
    for (const auto& c : cases) {
        // The pixel is stored low byte first. Only the line's first pixel is set and checked; the
        // rest of the line stays zero.
        uint8_t line[kDisplayLineBytes] = {static_cast<uint8_t>(c.pixel & 0xff), static_cast<uint8_t>(c.pixel >> 8)};
        uint8_t rgb[kDisplayWidth * 3];
        SurfaceLineToRgb(line, rgb);
        EXPECT_EQ(rgb[0], c.r) << std::hex << c.pixel;
        EXPECT_EQ(rgb[1], c.g) << std::hex << c.pixel;
        EXPECT_EQ(rgb[2], c.b) << std::hex << c.pixel;
    }
}

// The container follows the extension after the last dot of the file's own name, in any letter
// case. A name is refused when its dot is only in a directory, when it ends in a dot, when it has
// no dot, or when the known extension is not the last one.
TEST(RecordFormat, ExtensionChoosesTheContainer)
{
    struct {
        const char* name;
        const char* container;  // null: refused
    } cases[] = {
        {"demo.mp4", "mp4"},     {"DEMO.MP4", "mp4"},   {"dir.x/demo.mkv", "matroska"},
        {"a.b.webm", "webm"},    {"demo.avi", nullptr}, {"demo.mp4.part", nullptr},
        {"demo", nullptr},       {"mp4", nullptr},      {"dir.mp4/demo", nullptr},
        {"demo.", nullptr},
    };
    for (const auto& c : cases) {
        const RecordFormat* format = RecordFormatFor(c.name);
        // A null container means the name must be refused, so the pointer is compared and never
        // dereferenced.
        if (!c.container) {
            EXPECT_EQ(format, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(format, nullptr) << c.name;
        EXPECT_STREQ(format->container, c.container) << c.name;
    }
}

TEST(RecordProgress, LineShowsTheStageAndEstimatesTheRest)
{
    // The arguments are the subject, the stage, the percent (negative drops it), seconds spent and
    // seconds left (negative drops the estimate). 10.2 seconds shows as 0:10 and 0.4 left as 0:00.
    EXPECT_EQ(ProgressLine("recording a.mp4", "encoding frame 100 of 400", 25, 10.2, 31),
              "recording a.mp4: encoding frame 100 of 400 (25%), 0:10 spent, about 0:31 left");
    EXPECT_EQ(ProgressLine("recording a.mp4", "encoding frame 0 of 419", 0, 0.5, -1),
              "recording a.mp4: encoding frame 0 of 419 (0%), 0:00 spent");
    EXPECT_EQ(ProgressLine("recording a.mp4", "adding the sound", -1, 75, 0.4),
              "recording a.mp4: adding the sound, 1:15 spent, about 0:00 left");
    // 76191 ms is 1 minute, 16 seconds and 191 ms. FormatClock adds hours, so 3725 s reads
    // 1:02:05.
    EXPECT_EQ(FormatMilliseconds(76191), "1:16.191");
    EXPECT_EQ(FormatMilliseconds(545), "0:00.545");
    EXPECT_EQ(FormatClock(3725), "1:02:05");
    EXPECT_EQ(FormatSize(999), "999 bytes");
    // Sizes use decimal megabytes: 10618422 / 1,000,000 rounds to 10.6, while 999 stays in bytes.
    EXPECT_EQ(FormatSize(10618422), "10.6 MB");
}

// A narrow terminal gets the most useful parts that fit, never a line
// that wraps; a wide one the whole line.
TEST(RecordProgress, LineFitsTheTerminalWidth)
{
    const std::string what = "recording /videos/velmora-demo.mp4";
    struct Case {
        size_t columns;
        const char* expected;
    };
    // Zero columns means no limit. As the width shrinks, the time spent goes first, then the
    // percent, then the estimate. Next the subject loses its start behind three dots (3 + 19 + 18
    // = 40 characters at 40 columns). Narrower still, the line is cut keeping only its start.
    const Case cases[] = {
        {0, "recording /videos/velmora-demo.mp4: frame 100 of 400 (25%), 0:10 spent, about 0:31 left"},
        {200, "recording /videos/velmora-demo.mp4: frame 100 of 400 (25%), 0:10 spent, about 0:31 left"},
        {80, "recording /videos/velmora-demo.mp4: frame 100 of 400 (25%), about 0:31 left"},
        {70, "recording /videos/velmora-demo.mp4: frame 100 of 400, about 0:31 left"},
        {60, "recording /videos/velmora-demo.mp4: frame 100 of 400"},
        {40, "...os/velmora-demo.mp4: frame 100 of 400"},
        {22, "recording /videos/velm"},
        {1, "r"},
    };
    for (const Case& c : cases) {
        const std::string line = ProgressLine(what, "frame 100 of 400", 25, 10.2, 31, c.columns);
        EXPECT_EQ(line, c.expected) << c.columns;
        // Every bounded width must be kept, since a longer line would wrap on the terminal.
        if (c.columns > 0) {
            EXPECT_LE(line.size(), c.columns);
        }
    }
    // UTF-8 counts by character and is never cut inside one.
    EXPECT_EQ(FitToColumns("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    // A multi-byte name passes through whole when its characters fit.
    EXPECT_EQ(ProgressLine("recording \xC3\xA9t\xC3\xA9.mp4", "frame 1", -1, 0, -1, 30),
              "recording \xC3\xA9t\xC3\xA9.mp4: frame 1");
}

// Gives each sound test a device root with a small tracker module written before the test body
// runs.
class SoundCaptureTest : public DeviceRootTest {
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        WriteBytes(MusicFile(), TinyXm(10));
    }
};

TEST_F(SoundCaptureTest, EveryCallLandsOnTheSampleOfItsVirtualTime)
{
    std::vector<int16_t> captured;
    std::vector<int> orderAtChunkEnd;
    MusicModule* song = nullptr;
    // The sink gets interleaved stereo, two samples per frame. It notes the song's order position
    // at the end of each chunk, which shows on which side of a jump that chunk was mixed.
    SoundCapture capture([&](const int16_t* frames, int count) {
        captured.insert(captured.end(), frames, frames + count * 2);
        orderAtChunkEnd.push_back(SongOrderPosition(song));
    });
    // 22050 Hz is asked for, but while a capture exists the mixer runs at the capture rate. That
    // is 48 frames per virtual millisecond, as every count below uses.
    FSOUND_Init(22050, 16, 0);
    EXPECT_EQ(SoundMixRate(), kCaptureRate) << "a recording mixes at its own rate";
    song = FMUSIC_LoadSong("\\My Documents\\Data\\murmelin.xm");
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);

    // Virtual time passes; the sound is mixed when asked for, all of it.
    SleepMs(1000);
    // Sleeping only advances the virtual clock, and nothing is mixed until CatchUp. CatchUp then
    // mixes exactly the 1000 ms that passed.
    EXPECT_EQ(capture.Frames(), 0);
    capture.CatchUp();
    EXPECT_EQ(capture.Frames(), 48000);
    capture.CatchUp();
    EXPECT_EQ(capture.Frames(), 48000) << "nothing twice";

    // The jump is made 37 ms later: everything before it is mixed first.
    SleepMs(37);
    FMUSIC_SetOrder(song, 7);
    // Setting the order mixes the 37 pending milliseconds itself, without a CatchUp, so the old
    // order plays up to the jump: 1037 × 48 = 49776 frames.
    EXPECT_EQ(capture.Frames(), (1000 + 37) * 48);
    EXPECT_NE(orderAtChunkEnd.back(), 7) << "mixed before the jump";
    SleepMs(100);
    capture.CatchUp();
    // Only chunks mixed after the jump's moment end on order 7.
    EXPECT_EQ(orderAtChunkEnd.back(), 7);

    // Stopping mixes up to the moment of the stop; after it, silence.
    SleepMs(11);
    FMUSIC_FreeSong(song);
    song = nullptr;
    FSOUND_Close();
    // Closing mixes up to the stop: 1148 ms, or 55104 frames.
    EXPECT_EQ(capture.Frames(), (1000 + 37 + 100 + 11) * 48);
    int peakBefore = 0;
    for (int16_t s : captured)
        peakBefore = std::max(peakBefore, std::abs(static_cast<int>(s)));
    // A peak above 1000 shows the module was mixed in, not just silence.
    EXPECT_GT(peakBefore, 1000) << "the module was heard";
    const size_t before = captured.size();
    SleepMs(50);
    capture.CatchUp();
    // After the stop the capture keeps time with silence: 50 ms give 2400 frames, or 4800 samples,
    // all zero.
    ASSERT_EQ(captured.size(), before + 50 * 48 * 2);
    EXPECT_TRUE(std::all_of(captured.begin() + before, captured.end(), [](int16_t s) { return s == 0; }));
}
