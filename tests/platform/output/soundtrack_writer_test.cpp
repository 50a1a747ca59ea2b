// The soundtrack file: a plain WAV, up to where a WAV header's 32-bit sizes
// still hold it.
#include <gtest/gtest.h>

#include <filesystem>

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/soundtrack_writer.h"
#include "support/scratch_dir.h"
#include "support/wav_samples.h"

namespace {

// Frames whose samples tell where they lie in the file.
void Fill(std::vector<int16_t>& frames, int64_t first)
{
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<int16_t>((first * 2 + static_cast<int64_t>(i)) * 7919);
}

std::string FirstBytes(const std::string& path, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

} // namespace

TEST(SoundtrackWriter, AShortSoundtrackIsAPlainWav)
{
    ScratchDir dir;
    const std::string path = (dir.path() / "short.wav").string();
    std::vector<int16_t> frames(48000 * 2);
    Fill(frames, 0);
    SoundtrackWriter writer;
    std::string reason;
    ASSERT_TRUE(writer.Open(path, 48000, &reason)) << reason;
    ASSERT_TRUE(writer.Write(frames.data(), 48000, &reason)) << reason;
    ASSERT_TRUE(writer.Close(&reason)) << reason;
    EXPECT_EQ(FirstBytes(path, 4), "RIFF");
    SF_INFO info;
    EXPECT_EQ(ReadWav(path, &info), frames);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, 48000);
}

// A WAV header counts the file's and the samples' bytes in 32 bits: the
// writer takes frames up to where those sizes still fit, and not one more.
TEST(SoundtrackWriter, FramesStopWhereTheWavHeadersSizesStillFit)
{
    constexpr int64_t kHeaderBytes = 44;
    EXPECT_LE(kHeaderBytes - 8 + SoundtrackWriter::kMaxFrames * 4, int64_t{UINT32_MAX});
    EXPECT_GT(SoundtrackWriter::kMaxFrames * 4, int64_t{UINT32_MAX} - 8192) << "the limit wastes no more than it must";
    SoundtrackWriter writer;
    EXPECT_TRUE(writer.Fits(SoundtrackWriter::kMaxFrames));
    EXPECT_FALSE(writer.Fits(SoundtrackWriter::kMaxFrames + 1));
}

// Written up to the limit (4.3 GB), the file reads back whole; one frame
// more is refused with the reason.
TEST(SoundtrackWriter, AFileAtTheLimitReadsBackWhole)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1")
        GTEST_SKIP() << "writes 4.3 GB: set VELMORA_SLOW_TESTS=1";
    ScratchDir dir;
    // A machine without the room says so rather than failing halfway.
    constexpr uintmax_t kRoomNeeded = uintmax_t{6} << 30;
    std::error_code error;
    if (std::filesystem::space(dir.path(), error).available < kRoomNeeded && !error)
        GTEST_SKIP() << "needs 6 GB free beside " << dir.path();
    const std::string path = (dir.path() / "long.wav").string();
    constexpr int kChunk = 1 << 16;
    std::vector<int16_t> frames(kChunk * 2);
    {
        SoundtrackWriter writer;
        std::string reason;
        ASSERT_TRUE(writer.Open(path, 48000, &reason)) << reason;
        for (int64_t at = 0; at < SoundtrackWriter::kMaxFrames; at += kChunk) {
            const int count = static_cast<int>(std::min<int64_t>(kChunk, SoundtrackWriter::kMaxFrames - at));
            Fill(frames, at);
            ASSERT_TRUE(writer.Write(frames.data(), count, &reason)) << reason;
        }
        EXPECT_FALSE(writer.Write(frames.data(), 1, &reason));
        EXPECT_EQ(reason, "past 4 GiB, more than a WAV file can hold");
        ASSERT_TRUE(writer.Close(&reason)) << reason;
    }
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, SoundtrackWriter::kMaxFrames);
    // The last frames read back where they were written.
    constexpr int kTail = 1000;
    ASSERT_EQ(sf_seek(file, SoundtrackWriter::kMaxFrames - kTail, SEEK_SET), SoundtrackWriter::kMaxFrames - kTail);
    std::vector<int16_t> tail(kTail * 2), expected(kTail * 2);
    EXPECT_EQ(sf_readf_short(file, tail.data(), kTail), kTail);
    sf_close(file);
    Fill(expected, SoundtrackWriter::kMaxFrames - kTail);
    EXPECT_EQ(tail, expected);
}
