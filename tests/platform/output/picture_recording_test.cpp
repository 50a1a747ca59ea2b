// A recorded run that presents pictures: the video is the pictures' own
// size, every picture at its time, the colours as the pictures hold them;
// a picture that does not fit the video fails the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/exit_latch.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/child_process.h"
#include "platform/output/frame_output.h"
#include "platform/output/recording.h"
#include "support/binary_runner.h"
#include "support/command_output.h"
#include "support/platform_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 64, kHeight = 36;
// Blocks on even edges, so halving the colour resolution mixes no two blocks.
constexpr int kBlockWidth = 8, kBlockHeight = 12;

const uint32_t kPalette[] = {0xE01010, 0x10D020, 0x2030F0, 0xF0E020, 0x10E0E0, 0xD020D0, 0x808080, 0xF8F8F8, 0x101010};

// Frame `n`'s picture: blocks of the palette, shifted by n so that every
// frame differs everywhere.
std::vector<uint32_t> BlockPicture(int n, int width = kWidth, int height = kHeight)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<size_t>(y) * width + x] =
                kPalette[(x / kBlockWidth + 3 * (y / kBlockHeight) + n) % std::size(kPalette)];
    return pixels;
}

// The run's pace, as the recording is told it: each picture lasts one step.
constexpr int kStepMs = 109;

class PictureRecordingTest : public PlatformTest {
protected:
    void SetUp() override
    {
        if (FindProgram("ffmpeg").empty() || FindProgram("ffprobe").empty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)";
    }
    // A silent recording into `video` of kWidth x kHeight.
    void StartRecording(const std::string& video)
    {
        PlatformOptions options;
        options.recording.videoPath = video;
        options.mute = true;
        options.recording.layout = PictureLayout(kWidth, kHeight);
        options.recording.stepUs = kStepMs * 1000;
        Start(options);
    }
    static void Present(const std::vector<uint32_t>& pixels, int width = kWidth, int height = kHeight)
    {
        ShowPicture(pixels.data(), width, height);
        FramePresented();
        SleepMs(kStepMs);
    }
};

} // namespace

TEST_F(PictureRecordingTest, VideoIsThePicturesAtTheirOwnSize)
{
    ScratchDir dir;
    const std::string video = dir / "pictures.mkv";
    StartRecording(video);
    const std::vector<uint32_t> pictures[] = {BlockPicture(0), BlockPicture(1), BlockPicture(2)};
    for (const auto& picture : pictures)
        Present(picture);
    ASSERT_EQ(FinishRecording(), RecordingResult::kWritten);

    EXPECT_EQ(CaptureCommand("ffprobe -v error -count_frames -show_entries stream=width,height,nb_read_frames -of "
                             "csv=p=0 " + Quote(video)),
              "64,36,3\n");
    // Each decoded frame against its picture, through the matrix the video
    // declares: the encoder's loss is a few levels, a colour bled across a
    // block's edge, a swapped channel, a shifted row or a wrong frame is not.
    const std::string decoded =
        CaptureCommand("ffmpeg -v error -i " + Quote(video) +
                       " -vf scale=in_color_matrix=bt709:in_range=tv -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(decoded.size(), std::size(pictures) * kWidth * kHeight * 3);
    for (size_t f = 0; f < std::size(pictures); f++) {
        int worst = 0;
        for (size_t i = 0; i < pictures[f].size(); i++) {
            const uint32_t pixel = pictures[f][i];
            const int expected[3] = {static_cast<int>(pixel >> 16), static_cast<int>(pixel >> 8 & 0xFF),
                                     static_cast<int>(pixel & 0xFF)};
            for (int c = 0; c < 3; c++) {
                const int got = static_cast<uint8_t>(decoded[(f * pictures[f].size() + i) * 3 + c]);
                worst = std::max(worst, std::abs(got - expected[c]));
            }
        }
        EXPECT_LE(worst, 4) << "frame " << f;
    }
}

TEST_F(PictureRecordingTest, AFrameThatDoesNotFitFailsTheRecording)
{
    struct Case {
        const char* name;
        bool surfaceFirst;
        int width, height;  // of the second frame's picture; 0: the surface
        const char* says;
    };
    const Case cases[] = {
        {"smaller", false, 32, 18,
         "a 32 x 18 picture was presented, but the video is 64 x 36 and pictures are not scaled"},
        {"wider", false, 66, 36, "a 66 x 36 picture was presented, but the video is 64 x 36"},
        {"surface after pictures", false, 0, 0, "the run presented the display surface after showing pictures"},
        {"picture after the surface", true, kWidth, kHeight,
         "the run presented a picture after showing the display surface"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string video = dir / "misfit.mp4";
        StartRecording(video);
        const std::vector<uint32_t> first = BlockPicture(0), second = BlockPicture(1, c.width, c.height);
        if (c.surfaceFirst) {
            GXEndDraw();
            FramePresented();
            SleepMs(kStepMs);
        } else {
            Present(first);
        }
        EXPECT_FALSE(ExitRequested()) << c.name;
        if (c.width > 0) {
            Present(second, c.width, c.height);
        } else {
            GXEndDraw();
            FramePresented();
        }
        EXPECT_TRUE(ExitRequested()) << c.name << ": the run ends at once";
        testing::internal::CaptureStderr();
        EXPECT_EQ(FinishRecording(), RecordingResult::kFailed) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("velmora: cannot record " + video + ": " + c.says), std::string::npos)
            << c.name << "\n" << err;
        EXPECT_NE(err.find("; nothing was written\n"), std::string::npos) << c.name << "\n" << err;
        PlatformShutdown();
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.name;
    }
}

// Pictures come at the times the app gives, on a clock of its own and off
// the virtual clock's beat (which moves 50 ms a picture here): the first
// lines the app's clock up with the recording's, the rest keep the app's
// spacing, and the last lasts until the run ends. (The encoder keeps times
// on the grid of the step it is told, which these are on.)
TEST_F(PictureRecordingTest, PicturesKeepTheTimesTheAppGives)
{
    ScratchDir dir;
    const std::string video = dir / "timed.mkv";
    PlatformOptions options;
    options.recording.videoPath = video;
    options.mute = true;
    options.recording.layout = PictureLayout(kWidth, kHeight);
    options.recording.stepUs = 10'000;
    Start(options);
    SleepMs(100);  // before the first picture: the cleared display
    constexpr int64_t kAppOriginUs = 5'000'000;  // the app's clock started elsewhere
    const int64_t appTimesUs[] = {0, 30'000, 70'000};
    for (int n = 0; n < 3; n++) {
        const std::vector<uint32_t> picture = BlockPicture(n);
        ShowPicture(picture.data(), kWidth, kHeight);
        FramePresented(n, kAppOriginUs + appTimesUs[n]);
        SleepMs(50);
    }
    ASSERT_EQ(FinishRecording(), RecordingResult::kWritten);
    // The cleared display, the three pictures from 100 ms on, and the last
    // again one step before the run's end at 250 ms, so it lasts until then.
    std::string times;
    for (std::string line : Lines(CaptureCommand("ffprobe -v error -show_entries frame=pts_time -of csv=p=0 " +
                                                 Quote(video)))) {
        line.erase(std::remove(line.begin(), line.end(), ','), line.end());
        if (!line.empty())
            times += line + " ";
    }
    EXPECT_EQ(times, "0.000000 0.100000 0.130000 0.170000 0.240000 ");
    EXPECT_EQ(CaptureCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(video)),
              "0.250000\n");
}
