// The frames' stream as ffmpeg reads it: each frame back exactly, at the
// time it was stamped with, the last lasting the default step.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/child_process.h"
#include "platform/output/raw_frame_stream.h"
#include "support/binary_runner.h"
#include "support/command_output.h"
#include "support/scratch_dir.h"

TEST(RawFrameStream, FfmpegReadsEveryFrameAtItsTime)
{
    if (FindProgram("ffmpeg").empty() || FindProgram("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)";
    constexpr int kWidth = 6, kHeight = 4;
    constexpr size_t kFrameBytes = kWidth * kHeight * 3;
    // Times are in milliseconds. 40000 does not fit the signed 16-bit offset of a Matroska block
    // from its cluster, so a new cluster must be started.
    const int64_t times[] = {0, 109, 327, 40000};  // the last beyond a 16-bit block offset
    ScratchDir dir;
    const std::string file = (dir.path() / "frames.mkv").string();
    std::vector<uint8_t> sent;
    {
        std::ofstream out(file, std::ios::binary);
        // A default step of 109000 µs gives each packet 0.109 s and the stream a rate of 1000/109.
        out << RawFrameStreamHeader(kWidth, kHeight, RawPixels::kRgb24, 109000);
        for (size_t f = 0; f < std::size(times); f++) {
            std::vector<uint8_t> frame(kFrameBytes);
            for (size_t i = 0; i < kFrameBytes; i++)
                frame[i] = static_cast<uint8_t>(i * 7 + f * 50);
            out << RawFrameHeader(times[f], kFrameBytes);
            out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(kFrameBytes));
            sent.insert(sent.end(), frame.begin(), frame.end());
        }
    }
    const std::string probe = CaptureCommand(
        "ffprobe -v error -show_entries stream=codec_name,pix_fmt,width,height,r_frame_rate -show_entries "
        "packet=pts_time,duration_time -of csv=p=0 " + Quote(file));
    // Packet lines come before the stream line in ffprobe's CSV; the last packet still lasts one
    // default step.
    EXPECT_EQ(probe, "0.000000,0.109000\n0.109000,0.109000\n0.327000,0.109000\n40.000000,0.109000\n"
                     "rawvideo,6,4,rgb24,1000/109\n");
    const std::string decoded = CaptureCommand("ffmpeg -v error -i " + Quote(file) +
                                               " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
    EXPECT_TRUE(decoded == std::string(sent.begin(), sent.end())) << decoded.size() << " bytes decoded";
}

// A picture's 0x00RRGGBB words go to ffmpeg as they lie in memory: the
// layout named for this machine's byte order must decode to the colours
// the words hold, and the unused top byte must not count.
TEST(RawFrameStream, PictureWordsDecodeAsTheirColours)
{
    if (FindProgram("ffmpeg").empty() || FindProgram("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)";
    constexpr int kWidth = 5, kHeight = 3;
    std::vector<uint32_t> words(kWidth * kHeight);
    std::string expected;
    for (size_t i = 0; i < words.size(); i++) {
        const uint8_t r = static_cast<uint8_t>(i * 17), g = static_cast<uint8_t>(255 - i * 5);
        const uint8_t b = static_cast<uint8_t>(i * 29 + 1);
        // The top byte 0xA5 is nonzero on purpose, to show that the layout ignores it.
        words[i] = 0xA5000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
        expected += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    }
    ScratchDir dir;
    const std::string file = (dir.path() / "words.mkv").string();
    {
        // Each word is 4 bytes, written in the machine's own byte order.
        const size_t bytes = words.size() * 4;
        std::ofstream out(file, std::ios::binary);
        // A single frame stamped at time 0 follows the stream header.
        out << RawFrameStreamHeader(kWidth, kHeight, kNativeRgbWords, 109000) << RawFrameHeader(0, bytes);
        out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(bytes));
    }
    const std::string probe =
        CaptureCommand("ffprobe -v error -show_entries stream=pix_fmt,width,height -of csv=p=0 " + Quote(file));
    // On a little-endian machine the bytes of 0x00RRGGBB lie in memory as B, G, R, 0, so the
    // layout is bgr0; otherwise it is 0rgb.
    EXPECT_EQ(probe, std::string(kNativeRgbWords == RawPixels::kBgrZero ? "5,3,bgr0\n" : "5,3,0rgb\n"));
    const std::string decoded =
        CaptureCommand("ffmpeg -v error -i " + Quote(file) + " -f rawvideo -pix_fmt rgb24 -");
    // Decoding to rgb24 must give back R, G, B exactly for every word.
    EXPECT_TRUE(decoded == expected) << decoded.size() << " bytes decoded";
}
