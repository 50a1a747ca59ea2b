/*
 * Owns the single MixerState and mixes from it. MixSound adds every playing module and stream into
 * a 32-bit buffer chunk by chunk, then applies mute or volume and clamps to int16. Each control
 * call first lets an attached listener catch up and forwards itself to a mixer elsewhere, then
 * changes the state. The listener thus hears the old setting up to now and the new one after.
 * Every access takes the lock because the audio device calls MixSound on its own thread.
 */
#include "platform/handheld/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/handheld/mixer_state.h"
#include "platform/handheld/sound_forwarding.h"
#include "platform/handheld/sound_listener.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/media/music_module.h"
#include "platform/media/sound_stream.h"

bool MixerState::IsLive(MusicModule* song) const
{
    return song && std::find(modules.begin(), modules.end(), song) != modules.end();
}

bool MixerState::IsLive(SoundStream* stream) const
{
    return stream && std::find(streams.begin(), streams.end(), stream) != streams.end();
}

MixerState& Mixer()
{
    static MixerState state;
    return state;
}

void MixSound(int16_t* out, int frames)
{
    // 32-bit samples let several sources add past the int16 range before the final clamp; the
    // buffer holds one chunk, so longer requests loop.
    int32_t mix[kMixChunkFrames * 2];
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    m.played.CountMix(frames, m.paused);
    while (frames > 0) {
        int chunk = std::min(frames, kMixChunkFrames);
        std::fill(mix, mix + chunk * 2, 0);
        if (m.initialised && !m.paused) {
            for (MusicModule* song : m.modules)
                if (song->playing)
                    RenderModule(song, mix, chunk, m.mixRate);
            for (SoundStream* stream : m.streams)
                if (stream->playing)
                    RenderStream(stream, mix, chunk, m.mixRate);
        }
        // Muted, the music is rendered all the same: it keeps its place.
        if (m.muted)
            std::fill(mix, mix + chunk * 2, 0);
        else if (m.volume != kFullVolume)
            for (int i = 0; i < chunk * 2; i++)
                mix[i] = static_cast<int32_t>((int64_t{mix[i]} * m.volumeGain) >> 16);
        // Clamping turns an overflowing sum into clipping instead of wraparound.
        for (int i = 0; i < chunk * 2; i++)
            out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
        out += chunk * 2;
        frames -= chunk;
    }
}

int SoundMixRate()
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.mixRate;
}

void PauseSoundMix(bool on)
{
    // Catching up before the change makes everything due so far mix with the old setting;
    // MuteSoundMix and SetSoundVolume keep the same order.
    CatchUpSoundListener();
    ForwardSoundCall(SoundCall::Op::kPause, 0, on ? 1 : 0);
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    m.paused = on;
}

bool SoundMixPaused()
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.paused;
}

void MuteSoundMix(bool on)
{
    CatchUpSoundListener();
    ForwardSoundCall(SoundCall::Op::kMute, 0, on ? 1 : 0);
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    m.muted = on;
}

bool SoundMixMuted()
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.muted;
}

void SetSoundVolume(int percent)
{
    percent = std::clamp(percent, 0, kFullVolume);
    // Loudness is heard on a roughly logarithmic scale: a cubic curve gives
    // even steps (50 % is about -18 dB), as common players do.
    const double level = percent / static_cast<double>(kFullVolume);
    // A 16.16 gain: 50 % gives 0.125 × 65536 = 8192, so MixSound turns a sample of 1000 into 125.
    // At 100 % the gain is 65536, but MixSound skips the multiply.
    const auto gain = static_cast<int32_t>(std::lround(level * level * level * 65536.0));
    CatchUpSoundListener();
    ForwardSoundCall(SoundCall::Op::kVolume, 0, percent);
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    m.volume = percent;
    m.volumeGain = gain;
}

int SoundVolume()
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.volume;
}

bool StartPlayedClock()
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.played.Start(m.deviceRate);
}

bool PlayedMicroseconds(int64_t* microseconds)
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    // Without a device rate no device pulls the mix, so the answer is false whatever the played
    // clock holds.
    return m.deviceRate != 0 && m.played.Microseconds(microseconds);
}

int SongOrderPosition(MusicModule* song)
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    // A null or unlisted handle gives -1 untouched; for a live song ModuleOrder builds the player
    // first if it is not built yet.
    return m.IsLive(song) ? ModuleOrder(song) : -1;
}

bool SongPlayerBuilt(MusicModule* song)
{
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    return m.IsLive(song) && ModulePlayerBuilt(song);
}
