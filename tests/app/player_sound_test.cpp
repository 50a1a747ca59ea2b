// Live sound through SDL's disk audio driver, which writes what the device
// is given to a file: the live mix runs at 48000 Hz and is the recording's
// music, sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/binary_runner.h"
#include "support/scratch_dir.h"
#include "support/wav_samples.h"
#include "support/x_display.h"

TEST(PlayerSound, TheLiveMixIsTheRecordingsMusicAt48000Hz)
{
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("sound");
    const std::string live = scratch / "live.raw";
    const Result played = RunVelmora({"--window", "--verbose", "--exit-after", "30"},
                                     x.Environment() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(live) + " " +
                                         XDisplay::kNoLeakCheck);
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("sound: SDL audio driver disk, mixing at 48000 Hz"), std::string::npos) << played.err;
    EXPECT_NE(played.err.find("timing: following the audio device's clock"), std::string::npos) << played.err;
    const Result recorded = RunVelmora({"--audio", scratch / "recorded.wav", "--exit-after", "30"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    SF_INFO info;
    const std::vector<int16_t> music = ReadWav(scratch / "recorded.wav", &info);
    ASSERT_EQ(info.samplerate, 48000);
    ASSERT_EQ(info.channels, 2);
    const std::string raw = ReadAll(live);
    std::vector<int16_t> device(raw.size() / 2);
    std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(device.size() * 2),
              reinterpret_cast<char*>(device.data()));
    // The device plays silence until the music starts, and the song itself
    // opens on a silent row: both are compared from their first sound.
    const auto start = std::find_if(device.begin(), device.end(), [](int16_t s) { return s != 0; });
    const auto recordedStart = std::find_if(music.begin(), music.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(start, device.end()) << "the device got sound";
    ASSERT_NE(recordedStart, music.end()) << "the recording has sound";
    const size_t compared = 2 * 48000 * 2;  // two seconds, stereo
    ASSERT_GE(static_cast<size_t>(device.end() - start), compared);
    ASSERT_GE(static_cast<size_t>(music.end() - recordedStart), compared);
    // The player renders in other slices than the recording, which moves a
    // rare sample by one step; nothing more.
    size_t differ = 0;
    int worst = 0;
    double both = 0, liveOnly = 0, recordedOnly = 0;
    for (size_t i = 0; i < compared; i++) {
        const int a = start[static_cast<std::ptrdiff_t>(i)], b = recordedStart[static_cast<std::ptrdiff_t>(i)];
        differ += a != b;
        worst = std::max(worst, std::abs(a - b));
        both += double{1.0} * a * b;
        liveOnly += double{1.0} * a * a;
        recordedOnly += double{1.0} * b * b;
    }
    EXPECT_LE(worst, 1);
    EXPECT_LT(differ, compared / 1000) << "of " << compared << " samples";
    EXPECT_GT(both / std::sqrt(liveOnly * recordedOnly), 0.99999) << "correlation";
    // The music starts within a few device buffers of the device opening.
    EXPECT_LT(start - device.begin(), 2 * 48000 / 4) << "frames of silence before the music";
}

namespace {

// What SDL's disk driver was given: interleaved stereo int16.
std::vector<int16_t> DeviceSamples(const std::string& path)
{
    const std::string raw = ReadAll(path);
    std::vector<int16_t> samples(raw.size() / 2);
    std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(samples.size() * 2),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::string DiskAudio(const XDisplay& x, const std::string& file)
{
    return x.Environment() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(file) + " " + XDisplay::kNoLeakCheck;
}

} // namespace

// --volume scales what the device plays, on a loudness curve (50 % is an
// eighth of the amplitude), and nothing else: the recording of the same
// frames is the full music.
TEST(PlayerSound, VolumeScalesThePlayedMixOnly)
{
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("volume");
    const Result recorded = RunVelmora({"--audio", scratch / "recorded.wav", "--exit-after", "30"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    SF_INFO info;
    const std::vector<int16_t> music = ReadWav(scratch / "recorded.wav", &info);
    // Aligned on the first sample past a level, which scaling by exactly 1/8
    // maps onto the first past an eighth of it.
    const auto recordedStart = std::find_if(music.begin(), music.end(), [](int16_t s) { return s >= 2000; });
    ASSERT_GE(music.end() - recordedStart, 2 * 48000 * 2);

    const std::string half = scratch / "half.raw";
    const Result played =
        RunVelmora({"--window", "--verbose", "--volume", "50", "--exit-after", "30"}, DiskAudio(x, half));
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("sound: volume 50 %"), std::string::npos) << played.err;
    const std::vector<int16_t> device = DeviceSamples(half);
    const auto start = std::find_if(device.begin(), device.end(), [](int16_t s) { return s >= 250; });
    const size_t compared = 2 * 48000 * 2;
    ASSERT_GE(static_cast<size_t>(device.end() - start), compared);
    int worst = 0, loudest = 0;
    for (size_t i = 0; i < compared; i++) {
        const int expected = recordedStart[static_cast<std::ptrdiff_t>(i)] >> 3;
        worst = std::max(worst, std::abs(start[static_cast<std::ptrdiff_t>(i)] - expected));
        loudest = std::max(loudest, std::abs(int{start[static_cast<std::ptrdiff_t>(i)]}));
    }
    EXPECT_LE(worst, 1) << "an eighth of the recording's samples";
    EXPECT_GT(loudest, 1000) << "the music is there, quieter";

    const std::string none = scratch / "none.raw";
    const Result silent = RunVelmora({"--window", "--volume", "0", "--exit-after", "30"}, DiskAudio(x, none));
    ASSERT_EQ(silent.status, 0) << silent.err;
    const std::vector<int16_t> nothing = DeviceSamples(none);
    EXPECT_GT(nothing.size(), 48000u * 2) << "the device played the run";
    EXPECT_TRUE(std::all_of(nothing.begin(), nothing.end(), [](int16_t s) { return s == 0; })) << "volume 0 is silence";
}

// The keys step the volume by 10 % within 0 to 100, say so with --verbose,
// and the device hears it at once: turned to 0 the rest is silence.
TEST(PlayerSound, VolumeKeysStepThePlayedMusic)
{
    XDisplay x(640, 480, XDisplay::Manager::kNone);
    ASSERT_TRUE(x.ok()) << x.problem();
    ScratchDir scratch("volume-keys");
    const std::string file = scratch / "played.raw";
    RunningVelmora run({"--window", "--verbose", "--volume", "20", "--from", "150"},
                       {x.Environment(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file, XDisplay::kNoLeakCheck});
    ASSERT_NE(x.WaitForWindow(10), 0u);
    for (const char* key : {"Up", "KP_Multiply", "Down", "slash", "KP_Divide", "Down", "Down", "Up", "Down"}) {
        x.Key(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    const size_t heardBefore = ReadAll(file).size() / 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.Key("q");
    ASSERT_TRUE(WaitFor([&] { return run.Ended(); }, 10));
    const Result result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> said;
    for (const std::string& line : Lines(result.err))
        if (line.find("sound: volume") != std::string::npos)
            said.push_back(line.substr(line.find("sound: volume")));
    const std::vector<std::string> expected = {"sound: volume 20 %", "sound: volume 30 %", "sound: volume 40 %",
                                               "sound: volume 30 %", "sound: volume 20 %", "sound: volume 10 %",
                                               "sound: volume 0 %",  "sound: volume 0 %",  "sound: volume 10 %",
                                               "sound: volume 0 %"};
    EXPECT_EQ(said, expected);
    const std::vector<int16_t> device = DeviceSamples(file);
    ASSERT_GT(device.size(), heardBefore + 48000);
    EXPECT_TRUE(std::any_of(device.begin(), device.begin() + static_cast<std::ptrdiff_t>(heardBefore) / 2,
                            [](int16_t s) { return s != 0; }))
        << "heard at 20 %";
    // A device buffer or two mixed before the last key may still follow.
    EXPECT_TRUE(std::all_of(device.begin() + static_cast<std::ptrdiff_t>(heardBefore) + 48000 / 2, device.end(),
                            [](int16_t s) { return s == 0; }))
        << "silent once turned to 0";
}
