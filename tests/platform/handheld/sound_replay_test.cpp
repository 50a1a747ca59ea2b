// Sound calls forwarded to a device that mixes in a sound layer of its own
// (the web page's audio worklet) and replayed there: the device must hear
// exactly what a device mixing here would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/worklet_audio_backend.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/sound_replay.h"
#include "support/demo_music.h"
#include "support/platform_fixtures.h"

namespace {

constexpr const char* kMusicPath = kDemoMusicPath;
constexpr int kDeviceRate = 48000;

// A forwarded call with its name kept past the forwarding.
struct KeptCall {
    SoundCall call;
    std::string name;
    bool hasName = false;
};

// The playing side of a device that mixes elsewhere: keeps what it is sent.
class ForwardingBackend final : public PlatformBackend {
public:
    void Present(const uint8_t*) override {}
    void ShowPicture(const PictureView&) override {}
    bool DrawablePixelSize(int*, int*) override { return false; }
    void ShowWindow(bool) override {}
    void SetFullScreen(bool) override {}
    void PumpEvents() override {}
    uint32_t Milliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    bool ClockIsVirtual() const override { return true; }
    void SetTime(uint32_t) override {}
    int OpenAudio(int preferredRate, MixFunction) override
    {
        open = true;
        return preferredRate;
    }
    bool AudioOpen() const override { return open; }
    void CloseAudio() override { open = false; }
    bool MixesElsewhere() const override { return true; }
    void ForwardSoundCall(const SoundCall& call) override
    {
        KeptCall kept{call, call.name ? call.name : "", call.name != nullptr};
        calls.push_back(kept);
    }

    bool open = false;
    std::vector<KeptCall> calls;
};

std::vector<int16_t> Pull(WorkletAudioBackend& device, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    device.Pull(out.data(), frames);
    return out;
}

class SoundReplayTest : public DeviceRootTest {
protected:
    void TearDown() override
    {
        ShutdownSound();
        ResetSoundReplay();
        UseBackend(nullptr);
        DeviceRootTest::TearDown();
    }

    // The calls the program makes (start, a tenth of a second, the order
    // jump, stop), forwarded from a playing side.
    std::vector<KeptCall> ForwardedRun()
    {
        ForwardingBackend playing;
        UseBackend(&playing);
        DemoMusic handles = StartMusicLikeTheDemo();
        if (handles.song) {
            EXPECT_FALSE(SongPlayerBuilt(handles.song)) << "the playing side never mixes: no player to build";
        }
        FMUSIC_SetOrder(handles.song, 7);
        StopMusicLikeTheDemo(handles);
        ShutdownSound();
        UseBackend(nullptr);
        return playing.calls;
    }

    // The device's side: the forwarded calls replayed, with a tenth of a
    // second mixed before the order jump and after it.
    std::vector<int16_t> Replayed(const std::vector<KeptCall>& calls)
    {
        WorkletAudioBackend device(kDeviceRate);
        UseBackend(&device);
        ResetSoundReplay();
        std::vector<int16_t> heard;
        for (const KeptCall& kept : calls) {
            if (kept.call.op == SoundCall::Op::kSetOrder || kept.call.op == SoundCall::Op::kFreeSong) {
                std::vector<int16_t> part = Pull(device, kDeviceRate / 10);
                heard.insert(heard.end(), part.begin(), part.end());
            }
            SoundCall call = kept.call;
            call.name = kept.hasName ? kept.name.c_str() : nullptr;
            ReplaySoundCall(call, kDeviceRate);
        }
        ShutdownSound();
        UseBackend(nullptr);
        return heard;
    }

    // The same run with the device mixing in this layer directly, at its rate.
    std::vector<int16_t> MixedHere()
    {
        WorkletAudioBackend device(kDeviceRate);
        UseBackend(&device);
        FSOUND_SetMixer(8);
        FSOUND_Init(kDeviceRate, 16, 0);
        MusicModule* song = FMUSIC_LoadSong(kMusicPath);
        SoundStream* stream = song ? nullptr : FSOUND_Stream_OpenFile(kMusicPath, 8233, 0);
        FMUSIC_SetMasterVolume(song, 128);
        FMUSIC_PlaySong(song);
        FSOUND_Stream_Play(-1, stream);
        std::vector<int16_t> heard = Pull(device, kDeviceRate / 10);
        FMUSIC_SetOrder(song, 7);
        std::vector<int16_t> after = Pull(device, kDeviceRate / 10);
        heard.insert(heard.end(), after.begin(), after.end());
        FMUSIC_FreeSong(song);
        FSOUND_Stream_Close(stream);
        FSOUND_Close();
        ShutdownSound();
        UseBackend(nullptr);
        return heard;
    }
};

bool Silent(const std::vector<int16_t>& samples)
{
    for (int16_t s : samples)
        if (s != 0)
            return false;
    return true;
}

} // namespace

TEST_F(SoundReplayTest, ForwardsEveryCallThatChangesWhatPlaysWithNumberedHandles)
{
    WriteBytes(MusicFile(), TinyXm(10));
    const std::vector<KeptCall> calls = ForwardedRun();
    using Op = SoundCall::Op;
    struct Expected {
        Op op;
        int handle;
        int arg0;
        const char* name;
    };
    // FSOUND_SetMixer changes nothing and is not sent; null handles travel as 0.
    const Expected expected[] = {
        {Op::kInit, 0, 22050, nullptr}, {Op::kLoadSong, 1, 0, kMusicPath}, {Op::kSetMasterVolume, 1, 128, nullptr},
        {Op::kPlaySong, 1, 0, nullptr}, {Op::kStreamPlay, 0, -1, nullptr}, {Op::kSetOrder, 1, 7, nullptr},
        {Op::kFreeSong, 1, 0, nullptr}, {Op::kStreamClose, 0, 0, nullptr}, {Op::kClose, 0, 0, nullptr},
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].call.op, expected[i].op);
        EXPECT_EQ(calls[i].call.handle, expected[i].handle);
        EXPECT_EQ(calls[i].call.args[0], expected[i].arg0);
        EXPECT_EQ(calls[i].hasName, expected[i].name != nullptr);
        if (expected[i].name) {
            EXPECT_EQ(calls[i].name, expected[i].name);
        }
    }
}

TEST_F(SoundReplayTest, ReplayedModuleSoundsAsIfMixedHereAtTheDeviceRate)
{
    WriteBytes(MusicFile(), TinyXm(10));
    const std::vector<int16_t> replayed = Replayed(ForwardedRun());
    const std::vector<int16_t> direct = MixedHere();
    ASSERT_EQ(replayed.size(), direct.size());
    EXPECT_FALSE(Silent(direct));
    EXPECT_EQ(replayed, direct);
}

TEST_F(SoundReplayTest, ReplayedStreamFallbackSoundsAsIfMixedHere)
{
    WriteSquareWav(MusicFile(), 22050, 22050);
    const std::vector<KeptCall> calls = ForwardedRun();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1].call.op, SoundCall::Op::kLoadSong);
    EXPECT_EQ(calls[1].call.handle, 0) << "no song was made";
    EXPECT_EQ(calls[2].call.op, SoundCall::Op::kStreamOpenFile);
    EXPECT_EQ(calls[2].call.handle, 1);
    const std::vector<int16_t> replayed = Replayed(calls);
    const std::vector<int16_t> direct = MixedHere();
    EXPECT_FALSE(Silent(direct));
    EXPECT_EQ(replayed, direct);
}

TEST_F(SoundReplayTest, MissingMusicForwardsNullHandlesAndReplaysToSilence)
{
    const std::vector<KeptCall> calls = ForwardedRun();
    for (const KeptCall& kept : calls)
        EXPECT_EQ(kept.call.handle, 0);
    EXPECT_TRUE(Silent(Replayed(calls)));
}

TEST(WorkletAudioBackend, PlaysAtItsOwnRateAndCountsWhatIsPulled)
{
    WorkletAudioBackend device(kDeviceRate);
    static bool mixed = false;
    const auto mix = [](int16_t* out, int frames) {
        mixed = true;
        std::fill(out, out + 2 * frames, int16_t{7});
    };
    std::vector<int16_t> closed = Pull(device, 480);
    EXPECT_TRUE(Silent(closed));
    EXPECT_FALSE(mixed);
    // Whatever rate is preferred, the worklet runs at the page's and says so.
    ASSERT_EQ(device.OpenAudio(22050, mix), kDeviceRate);
    EXPECT_EQ(Pull(device, 480)[959], 7);
    EXPECT_EQ(device.Milliseconds(), 20u);
    device.CloseAudio();
    EXPECT_TRUE(Silent(Pull(device, 480)));
}

// The live player pauses and mutes the mix on the playing side; the device's
// side, which is what is heard, pauses and mutes with it.
TEST_F(SoundReplayTest, PauseAndMuteReachTheDevicesMix)
{
    ForwardingBackend playing;
    UseBackend(&playing);
    PauseSoundMix(true);
    MuteSoundMix(true);
    MuteSoundMix(false);
    PauseSoundMix(false);
    UseBackend(nullptr);
    using Op = SoundCall::Op;
    struct Step {
        Op op;
        int on;
        bool paused, muted;  // on the device's side once replayed
    } const steps[] = {
        {Op::kPause, 1, true, false},
        {Op::kMute, 1, true, true},
        {Op::kMute, 0, true, false},
        {Op::kPause, 0, false, false},
    };
    ASSERT_EQ(playing.calls.size(), std::size(steps));
    WorkletAudioBackend device(kDeviceRate);
    UseBackend(&device);
    for (size_t i = 0; i < std::size(steps); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(playing.calls[i].call.op, steps[i].op);
        EXPECT_EQ(playing.calls[i].call.args[0], steps[i].on);
        ReplaySoundCall(playing.calls[i].call, kDeviceRate);
        EXPECT_EQ(SoundMixPaused(), steps[i].paused);
        EXPECT_EQ(SoundMixMuted(), steps[i].muted);
    }
    ShutdownSound();
    UseBackend(nullptr);
}
