// Parts of the timeline, run by the binary as a user asks for them: every
// frame shown must be the frame of a straight run, under its own number, and
// the music the same samples as that stretch of the whole soundtrack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/timeline.h"
#include "platform/output/child_process.h"
#include "support/binary_runner.h"
#include "support/command_output.h"
#include "support/scratch_dir.h"
#include "support/wav_samples.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string>& GoldenRun()
{
    static const std::vector<std::string> lines =
        Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app/golden/default_data_run.txt"));
    return lines;
}

std::vector<std::string> GoldenFrames(int first, int last)
{
    return {GoldenRun().begin() + first, GoldenRun().begin() + last + 1};
}

std::vector<std::string> Checksums(const std::vector<std::string>& range)
{
    std::vector<std::string> args = {"--headless", "--checksums"};
    args.insert(args.end(), range.begin(), range.end());
    const Result run = RunVelmora(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return Lines(run.out);
}

} // namespace

TEST(Timeline, EveryStartingSceneShowsTheStraightRunsFrames)
{
    ASSERT_EQ(GoldenRun().size(), static_cast<size_t>(kDemoFrames));
    for (int scene = 0; scene <= 8; ++scene)
        EXPECT_EQ(Checksums({"--scene", std::to_string(scene)}), GoldenFrames(ChapterStartFrame(scene), kDemoFrames - 1))
            << "--scene " << scene;
}

TEST(Timeline, RangesShowExactlyTheirFramesOfTheStraightRun)
{
    // The edges: one frame, the whole run, across the intro's end, across
    // the order jump, a scene's fade, the last frame.
    std::vector<std::pair<int, int>> ranges = {{0, 0}, {418, 418}, {138, 139}, {243, 244}, {170, 173}, {5, 40}};
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> frame(0, kDemoFrames - 1);
    while (ranges.size() < 26) {
        int a = frame(random), b = frame(random);
        ranges.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (const auto& [first, last] : ranges)
        EXPECT_EQ(Checksums({"--from", std::to_string(first), "--to", std::to_string(last)}), GoldenFrames(first, last))
            << "--from " << first << " --to " << last;
    // A scene start and an end combine too.
    EXPECT_EQ(Checksums({"--scene", "5", "--to", "313"}), GoldenFrames(279, 313));
    // A range of scenes: the intro alone, one scene, two across a scene change.
    EXPECT_EQ(Checksums({"--scene", "0-0"}), GoldenFrames(0, 138));
    EXPECT_EQ(Checksums({"--scene", "5-5"}), GoldenFrames(279, 313));
    EXPECT_EQ(Checksums({"--scene", "7-8"}), GoldenFrames(349, 418));
}

TEST(Timeline, LoopPlaysTheStraightRunAgainAndAgain)
{
    std::vector<std::string> expected;
    while (expected.size() < 900)
        expected.insert(expected.end(), GoldenRun().begin(), GoldenRun().end());
    expected.resize(900);
    EXPECT_EQ(Checksums({"--loop", "--exit-after", "900"}), expected);

    // A looped range starts again at its own first frame.
    std::vector<std::string> range = GoldenFrames(240, 250), twice = range;
    twice.insert(twice.end(), range.begin(), range.end());
    twice.resize(15);
    EXPECT_EQ(Checksums({"--from", "240", "--to", "250", "--loop", "--exit-after", "15"}), twice);
}

namespace {

// The whole run's soundtrack, 48 kHz stereo.
std::vector<int16_t> WholeSoundtrack(const ScratchDir& dir)
{
    SF_INFO info;
    const std::string whole = (dir.path() / "whole.wav").string();
    EXPECT_EQ(RunVelmora({"--audio", whole}).status, 0);
    std::vector<int16_t> all = ReadWav(whole, &info);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(all.size(), static_cast<size_t>(FrameTimeMs(kDemoFrames) * 48 * 2));
    return all;
}

// How many samples of the range's soundtrack differ from the whole run's
// stretch for its frames; -1 when it has another length or was not written.
long SamplesApart(const std::vector<int16_t>& all, int first, int last, const std::string& part)
{
    const Result run = RunVelmora({"--audio", part, "--from", std::to_string(first), "--to", std::to_string(last)});
    if (run.status != 0)
        return -1;
    SF_INFO info;
    const std::vector<int16_t> samples = ReadWav(part, &info);
    const auto begin = all.begin() + static_cast<long>(FrameTimeMs(first) * 48 * 2);
    const auto end = all.begin() + static_cast<long>(FrameTimeMs(last + 1) * 48 * 2);
    if (samples.size() != static_cast<size_t>(end - begin))
        return -1;
    return std::inner_product(begin, end, samples.begin(), 0L, std::plus<>(), std::not_equal_to<>());
}

} // namespace

// The music of a range is the whole soundtrack's stretch for its frames,
// sample for sample: before the order jump, across it, after it, and from
// start frames (12, 228, 380, 384 among 24) where a seek that read the
// music in other pieces than the straight run rounded samples differently
// (the player's rounding depends on where each read starts and ends).
TEST(Timeline, RangeSoundtracksAreSlicesOfTheWholeSoundtrack)
{
    ScratchDir dir;
    const std::vector<int16_t> all = WholeSoundtrack(dir);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::pair<int, int>> ranges = {{100, 150}, {230, 260}, {279, 313}, {300, 418},
                                                     {12, 418},  {228, 418}, {380, 418}, {384, 418}};
    for (const auto& [first, last] : ranges)
        EXPECT_EQ(SamplesApart(all, first, last, (dir.path() / "part.wav").string()), 0)
            << "--from " << first << " --to " << last;
}

// Every start frame, to the end of the run, two at a time: 418 runs.
TEST(Timeline, EveryStartFramesSoundtrackIsASliceOfTheWholeSoundtrack)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1")
        GTEST_SKIP() << "418 runs of a few seconds of music each: set VELMORA_SLOW_TESTS=1";
    ScratchDir dir;
    const std::vector<int16_t> all = WholeSoundtrack(dir);
    ASSERT_FALSE(HasFailure());
    std::vector<long> apart(kDemoFrames, 0);
    auto check = [&](int parity) {
        const std::string part = (dir.path() / ("part" + std::to_string(parity) + ".wav")).string();
        for (int first = 1 + parity; first < kDemoFrames; first += 2)
            apart[static_cast<size_t>(first)] = SamplesApart(all, first, kDemoFrames - 1, part);
    };
    std::thread odd(check, 0), even(check, 1);
    odd.join();
    even.join();
    for (int first = 1; first < kDemoFrames; ++first)
        EXPECT_EQ(apart[static_cast<size_t>(first)], 0) << "--from " << first;
}

// A clip of one scene lasts exactly that scene's time on the timeline, its
// sound as long as its picture.
TEST(Timeline, RecordingOfOneSceneLastsItsThirtyFiveFrames)
{
    if (FindProgram("ffmpeg").empty() || FindProgram("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)";
    ScratchDir dir;
    const std::string clip = (dir.path() / "scene5.mp4").string();
    const Result run = RunVelmora({"--record", clip, "--scene", "5-5", "--size", "320x176"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> durations = Lines(CaptureCommand(
        "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 " + Quote(clip)));
    EXPECT_EQ(durations, (std::vector<std::string>{"video,7.630000", "audio,7.630000"}));
}
