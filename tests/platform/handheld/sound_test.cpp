/*
 * Tests the handheld sound layer through the calls the demo makes. Each test writes a file at the
 * music path, starts music as the demo does, pulls frames from the mixer, and checks peaks, exact
 * samples or warnings. The fixture hands the layer a call log in SetUp and takes it back in
 * TearDown, so the calls made during a test land in calls_ as text and can be compared with an
 * expected list. The mix moves on only when MixSound is called, so each test sets how far the
 * music plays by how many frames it pulls.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/handheld/device_files.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/output/sound_capture.h"
#include "support/demo_music.h"
#include "support/platform_fixtures.h"

namespace {

// The same path the demo helper loads, so a direct FMUSIC_LoadSong reads whatever was just written
// to MusicFile().
constexpr const char* kMusicPath = kDemoMusicPath;

// Peak absolute sample over `frames` stereo frames pulled from the mixer.
int PeakOf(int frames)
{
    // Two samples per frame, left and right, so 4410 frames fill 8820 samples.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    // Pulling advances the music, so successive PeakOf calls measure successive stretches rather
    // than the same one.
    MixSound(out.data(), frames);
    int peak = 0;
    for (int16_t s : out)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

class SoundTest : public DeviceRootTest {
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        // Installed before the test body runs, so even FSOUND_SetMixer, the first call the demo
        // makes, is logged.
        SetSoundCallLog(&calls_);
    }
    void TearDown() override
    {
        // Taken back before the base teardown, so the layer keeps no pointer to this fixture's
        // vector once the test ends.
        SetSoundCallLog(nullptr);
        DeviceRootTest::TearDown();
    }

    std::vector<std::string> calls_;
};

} // namespace

TEST_F(SoundTest, ValidModulePlaysAndJumpsToOrderSeven)
{
    WriteBytes(MusicFile(), TinyXm(10));
    DemoMusic handles = StartMusicLikeTheDemo();
    ASSERT_NE(handles.song, nullptr);
    EXPECT_EQ(handles.stream, nullptr);
    // The first tenth of a second is pulled before any order jump, at order position 0.
    EXPECT_GT(PeakOf(4410), 1000) << "the module's note is heard";
    EXPECT_EQ(SongOrderPosition(handles.song), 0);
    FMUSIC_SetOrder(handles.song, 7);
    EXPECT_EQ(SongOrderPosition(handles.song), 7);
    StopMusicLikeTheDemo(handles);
    // Once freed, the handle is no longer known to the layer and reads as -1.
    EXPECT_EQ(SongOrderPosition(handles.song), -1) << "freed";

    // The module loaded, so no stream is opened; playing the null stream is still called, logged
    // and answered with -1.
    std::vector<std::string> expected = {
        "FSOUND_SetMixer(8)",
        "FSOUND_Init(22050, 16, 0)",
        "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = song",
        "FMUSIC_SetMasterVolume(song, 128)",
        "FMUSIC_PlaySong(song)",
        "FSOUND_Stream_Play(-1, null) = -1",
        "FMUSIC_SetOrder(song, 7)",
        "FMUSIC_FreeSong(song)",
        "FSOUND_Stream_Close(null)",
        "FSOUND_Close()",
    };
    EXPECT_EQ(calls_, expected);
}

TEST_F(SoundTest, NonModuleFallsBackToStream)
{
    // 1103 frames at 11025 Hz is 0.1 s; at a 48000 Hz mix that becomes about 1103 * 48000 / 11025
    // ≈ 4802 frames.
    WriteSquareWav(MusicFile(), 11025, 1103);  // 0.1 s, named like the module
    DemoMusic handles = StartMusicLikeTheDemo();
    EXPECT_EQ(handles.song, nullptr);
    ASSERT_NE(handles.stream, nullptr);
    // Resampled to the 48000 Hz mix, whatever FSOUND_Init was given: about
    // 4800 frames of sound, then silence.
    EXPECT_EQ(SoundMixRate(), kPreferredMixRate);
    // 4700 frames lie wholly inside the roughly 4802 frames of sound.
    EXPECT_GT(PeakOf(4700), 10000);
    // These 200 frames span the end of the sound near frame 4802, so their peak is left unchecked.
    PeakOf(200);
    EXPECT_EQ(PeakOf(1000), 0) << "the stream has ended";
    // Called with a null song, as the demo does after falling back; the log shows it is passed
    // through.
    FMUSIC_SetOrder(handles.song, 7);
    StopMusicLikeTheDemo(handles);

    std::vector<std::string> expected = {
        "FSOUND_SetMixer(8)",
        "FSOUND_Init(22050, 16, 0)",
        "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = null",
        "FSOUND_Stream_OpenFile(\"\\My Documents\\Data\\murmelin.xm\", 8233, 0) = stream",
        "FMUSIC_PlaySong(null)",
        "FSOUND_Stream_Play(-1, stream) = 0",
        "FMUSIC_SetOrder(null, 7)",
        "FMUSIC_FreeSong(null)",
        "FSOUND_Stream_Close(stream)",
        "FSOUND_Close()",
    };
    EXPECT_EQ(calls_, expected);
}

TEST_F(SoundTest, MissingFileLeavesBothHandlesNullAndSilent)
{
    DemoMusic handles = StartMusicLikeTheDemo();
    EXPECT_EQ(handles.song, nullptr);
    EXPECT_EQ(handles.stream, nullptr);
    // With neither handle, 2000 pulled frames are all zero.
    EXPECT_EQ(PeakOf(2000), 0);
    FMUSIC_SetOrder(handles.song, 7);
    StopMusicLikeTheDemo(handles);

    std::vector<std::string> expected = {
        "FSOUND_SetMixer(8)",
        "FSOUND_Init(22050, 16, 0)",
        "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = null",
        "FSOUND_Stream_OpenFile(\"\\My Documents\\Data\\murmelin.xm\", 8233, 0) = null",
        "FMUSIC_PlaySong(null)",
        "FSOUND_Stream_Play(-1, null) = -1",
        "FMUSIC_SetOrder(null, 7)",
        "FMUSIC_FreeSong(null)",
        "FSOUND_Stream_Close(null)",
        "FSOUND_Close()",
    };
    EXPECT_EQ(calls_, expected);
}

TEST_F(SoundTest, BadModulesAreRefusedNotPlayed)
{
    std::vector<uint8_t> good = TinyXm(4);
    std::vector<uint8_t> badId = good;
    badId[0] = 'e';
    std::vector<uint8_t> badMarker = good;
    // Byte 37 is the marker this case removes, as its label says.
    badMarker[37] = 0;
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 100);
    // A different module format the player knows: not an XM, so refused.
    std::vector<uint8_t> otherFormat(1084, 0);
    // The tag at offset 1080 marks the other format; the XM loader must still refuse it.
    std::memcpy(otherFormat.data() + 1080, "M.K.", 4);
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"valid", good, true},          {"wrong id text", badId, false},
        {"no 0x1A marker", badMarker, false}, {"truncated header", truncated, false},
        {"empty", {}, false},           {"other module format", otherFormat, false},
    };
    for (const auto& c : cases) {
        WriteBytes(MusicFile(), c.bytes);
        MusicModule* song = FMUSIC_LoadSong(kMusicPath);
        EXPECT_EQ(song != nullptr, c.loads) << c.what;
        // Each result is freed, including the null of a refused case, so the next case starts with
        // no song loaded.
        FMUSIC_FreeSong(song);
    }
}

TEST_F(SoundTest, WhatIsNoFileIsRefusedWithOneWarningAndNoWait)
{
    struct {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    } cases[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a directory"},
        // Opening a FIFO for reading would wait for a writer that never comes.
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        // An endless device must not be read whole.
        {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case made, because creating a directory, FIFO or link fails if
        // the path is already taken.
        std::filesystem::remove_all(MusicFile());
        c.make(MusicFile());
        testing::internal::CaptureStderr();
        const DemoMusic handles = StartMusicLikeTheDemo();
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(handles.song, nullptr);
        EXPECT_EQ(handles.stream, nullptr);
        // Exactly one newline means exactly one warning line, however the refusal is reached.
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        // The warning names both the device path and the host file it maps to, then the reason.
        EXPECT_NE(warning.find("warning: \\My Documents\\Data\\murmelin.xm (" + MusicFile() + "): " + c.reason),
                  std::string::npos) << warning;
        EXPECT_NE(warning.find("playing without music"), std::string::npos) << warning;
        StopMusicLikeTheDemo(handles);
    }
}

TEST_F(SoundTest, CutShortModuleIsReportedAndStillPlays)
{
    std::vector<uint8_t> module = TinyXm(4);
    // Ten bytes short: the warning must give the real size and that size plus ten as the least
    // expected.
    module.resize(module.size() - 10);
    WriteBytes(MusicFile(), module);
    testing::internal::CaptureStderr();
    const DemoMusic handles = StartMusicLikeTheDemo();
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_NE(handles.song, nullptr);
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_NE(warning.find("module cut short, " + std::to_string(module.size()) + " of at least " +
                           std::to_string(module.size() + 10) + " bytes"),
              std::string::npos) << warning;
    // The part that was read still plays, rather than the whole module being refused.
    EXPECT_GT(PeakOf(4410), 1000) << "what is there plays";
    StopMusicLikeTheDemo(handles);
}

TEST_F(SoundTest, ForeignAndStaleHandlesAreIgnored)
{
    WriteBytes(MusicFile(), TinyXm(4));
    FSOUND_Init(22050, 16, 0);
    MusicModule* song = FMUSIC_LoadSong(kMusicPath);
    ASSERT_NE(song, nullptr);
    // The first free succeeds; the later calls on the same pointer must each be refused.
    EXPECT_TRUE(FMUSIC_FreeSong(song));
    EXPECT_FALSE(FMUSIC_FreeSong(song)) << "a second free must not touch freed memory";
    EXPECT_FALSE(FMUSIC_PlaySong(song));
    EXPECT_FALSE(FMUSIC_SetOrder(song, 7));
    EXPECT_EQ(FSOUND_Stream_Play(-1, nullptr), -1);
    FSOUND_Close();
}

TEST_F(SoundTest, MasterVolumeScalesTheModule)
{
    WriteBytes(MusicFile(), TinyXm(4));
    FSOUND_Init(22050, 16, 0);
    MusicModule* song = FMUSIC_LoadSong(kMusicPath);
    ASSERT_NE(song, nullptr);
    // Volume 0 before playing gives all-zero output; raising it to 128 mid-play is heard on the
    // next pull.
    FMUSIC_SetMasterVolume(song, 0);
    FMUSIC_PlaySong(song);
    EXPECT_EQ(PeakOf(4410), 0);
    FMUSIC_SetMasterVolume(song, 128);
    EXPECT_GT(PeakOf(4410), 1000);
    FMUSIC_FreeSong(song);
    FSOUND_Close();
}

// Paused, the mix is silence and nothing moves on: resumed, the music goes on
// from the sample where it stopped, as if the pause had never been.
TEST_F(SoundTest, PauseHoldsTheMusicWhereItStopped)
{
    WriteBytes(MusicFile(), TinyXm(10));
    constexpr int kFrames = 4000;
    // The silence buffer starts filled with 1, so all zeros afterwards proves the mixer wrote
    // every sample while paused.
    std::vector<int16_t> straight(kFrames * 2), paused(kFrames * 2), silence(kFrames * 2, 1);
    // The demo is restarted for each run, so both runs mix from the same starting point.
    for (bool pause : {false, true}) {
        DemoMusic handles = StartMusicLikeTheDemo();
        ASSERT_NE(handles.song, nullptr);
        std::vector<int16_t>& out = pause ? paused : straight;
        // Half of kFrames frames fill the first kFrames samples, the first half of the buffer; the
        // second pull fills the rest.
        MixSound(out.data(), kFrames / 2);
        if (pause) {
            PauseSoundMix(true);
            EXPECT_TRUE(SoundMixPaused());
            MixSound(silence.data(), kFrames);
            PauseSoundMix(false);
        }
        MixSound(out.data() + kFrames, kFrames / 2);
        StopMusicLikeTheDemo(handles);
    }
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t s) { return s == 0; }));
    // Equal output proves the paused stretch consumed no music: the run resumed from the sample
    // where it stopped.
    EXPECT_EQ(paused, straight);
    EXPECT_GT(*std::max_element(straight.begin(), straight.end()), 1000) << "something played";
}

// Muted, the mix is silence but the music goes on unheard: unmuted, it is
// where a straight run is by then, not where it was muted.
TEST_F(SoundTest, MuteKeepsTheMusicsPlace)
{
    WriteBytes(MusicFile(), TinyXm(10));
    constexpr int kFrames = 4000;
    // Three thirds of kFrames samples each: before, during and after the mute.
    std::vector<int16_t> straight(kFrames * 3), muted(kFrames * 3);
    for (bool mute : {false, true}) {
        DemoMusic handles = StartMusicLikeTheDemo();
        ASSERT_NE(handles.song, nullptr);
        std::vector<int16_t>& out = mute ? muted : straight;
        MixSound(out.data(), kFrames / 2);
        MuteSoundMix(mute);
        EXPECT_EQ(SoundMixMuted(), mute);
        MixSound(out.data() + kFrames, kFrames / 2);
        MuteSoundMix(false);
        MixSound(out.data() + 2 * kFrames, kFrames / 2);
        StopMusicLikeTheDemo(handles);
    }
    // Returns the nth third of a buffer, one pull's worth of samples.
    const auto part = [](const std::vector<int16_t>& v, int n) {
        return std::vector<int16_t>(v.begin() + n * kFrames, v.begin() + (n + 1) * kFrames);
    };
    EXPECT_EQ(part(muted, 0), part(straight, 0));
    // The muted third is all zeros, yet the next comparison shows the music kept moving
    // underneath.
    EXPECT_EQ(part(muted, 1), std::vector<int16_t>(kFrames, 0));
    // After unmuting, the output matches the straight run at the same point, not the point where
    // the mute began.
    EXPECT_EQ(part(muted, 2), part(straight, 2));
    // The straight run's middle third is loud, so the zeros while muted come from muting, not from
    // a quiet passage.
    EXPECT_GT(*std::max_element(straight.begin() + kFrames, straight.begin() + 2 * kFrames), 1000)
        << "the muted stretch had music to hide";
}

TEST_F(SoundTest, WithoutADeviceThereIsNoPlayedClock)
{
    StartMusicLikeTheDemo();
    // No device has been opened here, so there is no played clock to start and no played time to
    // report.
    EXPECT_FALSE(StartPlayedClock());
    int64_t played = 0;
    EXPECT_FALSE(PlayedMicroseconds(&played));
    // Only FSOUND_Close is called, because the handles the demo returned were discarded.
    FSOUND_Close();
}
