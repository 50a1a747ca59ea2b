// The remaster as a user runs it: the same pictures on any thread count
// (kept as a golden list), the same picture in every output, and a bad size
// or a machine without the memory for it refused before anything is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/command_output.h"
#include "support/rgb_png.h"
#include "support/sanitizer.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    return CaptureCommand("cat " + Quote(path.string()));
}

// "NNNN <hash>" of 8-bit RGB pixels, as --checksums prints a picture's.
std::string ChecksumLine(int frame, const std::vector<uint8_t>& rgb)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : rgb) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    char line[40];
    std::snprintf(line, sizeof line, "%04d %016llx", frame, static_cast<unsigned long long>(hash));
    return line;
}

} // namespace

// Every picture of a remastered run at 640 x 360 and 24 a second, on one
// thread and on two, against the list kept in tests/. To regenerate
// deliberately (only when the remaster's picture is meant to change):
//   build/src/velmora --headless --remaster --size 640x360 --fps 24 --threads 1 --checksums
//       > tests/app/golden/remaster_640x360_run.txt
TEST(RemasterSlow, GoldenRunOnOneThreadAndOnTwo)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to play the remastered run twice";
    const std::vector<std::string> golden =
        Lines(ReadFile(fs::path(VELMORA_TESTS_DIR) / "app/golden/remaster_640x360_run.txt"));
    // 76.191 s of timeline: pictures 0 to 1828.
    ASSERT_EQ(golden.size(), 1829u);
    for (const char* threads : {"1", "2"}) {
        const Result run =
            RunVelmora({"--headless", "--remaster", "--size", "640x360", "--fps", "24", "--threads", threads, "--checksums"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), golden.size()) << threads << " threads";
        for (size_t f = 0; f < golden.size(); ++f)
            EXPECT_EQ(lines[f], golden[f]) << "frame " << f << " on " << threads << " threads";
    }
}

// A frame's time is shown in pictures from its exact time on, 1/fps
// apart, numbered by their slot from the start of the music, each file the
// line's picture, and during motion no picture repeats.
TEST(Remaster, FramesAndChecksumsShowEachPictureOfTheFramesTime)
{
    ScratchDir dir("remaster");
    // An intro frame while the overlays slide, a scene frame and a faded one,
    // on three threads: (frame, fps, first picture, pictures).
    struct Case {
        const char* frame;
        const char* fps;
        int first, count;
    };
    for (const Case& c : {Case{"40", "60", 262, 7}, Case{"300", "24", 1206, 6}, Case{"416", "30", 2266, 7}}) {
        const std::string frames = (dir.path() / c.frame).string();
        const Result run = RunVelmora({"--remaster", "--size", "800x450", "--threads", "3", "--fps", c.fps, "--from",
                                       c.frame, "--to", c.frame, "--checksums", "--frames", frames});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.count)) << "frame " << c.frame;
        for (int k = 0; k < c.count; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%04d.png", c.first + k);
            int width = 0, height = 0;
            const std::vector<uint8_t> rgb = ReadRgbPng((fs::path(frames) / name).string(), &width, &height);
            ASSERT_FALSE(rgb.empty()) << name;
            EXPECT_EQ(width, 800);
            EXPECT_EQ(height, 450);
            EXPECT_EQ(lines[k], ChecksumLine(c.first + k, rgb)) << name;
            if (k > 0) {
                EXPECT_NE(lines[k].substr(5), lines[k - 1].substr(5)) << name << " repeats the picture before it";
            }
        }
    }
}

// A remastered video is the picture at its own size at a constant 60 a
// second, from its range's exact time: its first decoded picture is the
// --frames one but for the codec's loss, and it holds every picture.
TEST(Remaster, RecordsTheVideoAtThePicturesSizeAndRate)
{
    if (CaptureCommand("command -v ffprobe").empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)";
    ScratchDir dir("remaster");
    const std::string video = (dir.path() / "clip.mkv").string();
    const std::string frames = (dir.path() / "frames").string();
    const Result record = RunVelmora({"--record", video, "--remaster", "--size", "640x360", "--from", "300", "--to", "302", "--mute"});
    ASSERT_EQ(record.status, 0) << record.err;
    // Frames 300 to 302 last 654 ms: pictures 3015 to 3054.
    EXPECT_EQ(CaptureCommand("ffprobe -v error -select_streams v -count_frames -show_entries "
                             "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 " + Quote(video)),
              "640,360,60/1,40\n");
    ASSERT_EQ(RunVelmora({"--remaster", "--size", "640x360", "--from", "300", "--to", "300", "--frames", frames}).status, 0);
    const std::vector<uint8_t> picture = ReadRgbPng(frames + "/frame-3015.png");
    const std::string decoded =
        CaptureCommand("ffmpeg -v error -i " + Quote(video) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(decoded.size(), picture.size());
    double difference = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        difference += std::abs(static_cast<int>(static_cast<uint8_t>(decoded[i])) - picture[i]);
    EXPECT_LT(difference / static_cast<double>(picture.size()), 3.0) << "mean difference per channel";
}

TEST(Remaster, RefusesWhatItCannotRenderBeforeWritingAnything)
{
    ScratchDir dir("remaster");
    const fs::path frames = dir.path() / "frames";
    struct Case {
        std::vector<std::string> args;
        std::string launcher;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--size", "100x100"}, "", 2, "velmora: --size 100x100: smaller than 320x180"},
        {{"--size", "641x360"}, "", 2, "velmora: --size 641x360: width and height must be even"},
        {{"--size", "8000x4320"}, "", 2, "velmora: --size 8000x4320: larger than 7680x4320"},
        {{"--threads", "0"}, "", 2, "velmora: --threads: 0 is out of range (1 to 256)"},
        // The largest picture in a process allowed 200 MB of address space
        // (1920 x 1080 plays in 150 MB).
        {{"--size", "7680x4320"}, "prlimit --as=200000000", 1,
         "velmora: --size 7680x4320: not enough memory for the remaster at this size"},
    };
    for (const Case& c : cases) {
        if (!c.launcher.empty() && UnderAddressSanitizer())
            continue;  // an address-space limit cannot run a sanitized build
        std::vector<std::string> args = {"--remaster", "--frames", frames.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = RunVelmora(args, "", "", c.launcher);
        EXPECT_EQ(run.status, c.status) << c.says << "\n" << run.err;
        EXPECT_EQ(Lines(run.err).at(0), c.says);
        EXPECT_FALSE(fs::exists(frames)) << c.says;
    }
}
