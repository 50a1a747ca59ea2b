// Live sound through SDL's disk audio driver, which writes what the device
// is given to a file: the live mix runs at 48000 Hz and is the recording's
// music, sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    // The device plays silence until the music starts; the recording starts with it.
    const auto start = std::find_if(device.begin(), device.end(), [](int16_t s) { return s != 0; });
    const auto recordedStart = std::find_if(music.begin(), music.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(start, device.end()) << "the device got sound";
    ASSERT_EQ(recordedStart, music.begin());
    const size_t compared = 2 * 48000 * 2;  // two seconds, stereo
    ASSERT_GE(static_cast<size_t>(device.end() - start), compared);
    ASSERT_GE(music.size(), compared);
    // The player renders in other slices than the recording, which moves a
    // rare sample by one step; nothing more.
    size_t differ = 0;
    int worst = 0;
    double both = 0, liveOnly = 0, recordedOnly = 0;
    for (size_t i = 0; i < compared; i++) {
        const int a = start[static_cast<std::ptrdiff_t>(i)], b = music[i];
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
