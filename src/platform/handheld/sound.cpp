#include "platform/handheld/sound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/mixer_state.h"
#include "platform/handheld/sound_call_log.h"
#include "platform/handheld/sound_forwarding.h"
#include "platform/handheld/sound_listener.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/media/music_module.h"
#include "platform/media/sound_stream.h"

namespace {

// Why the last FMUSIC_LoadSong gave null, for the warning if the stream
// fallback fails too.
std::string moduleProblem;

std::string HostPath(const char* name)
{
    if (!name)
        return std::string();
    return name[0] == '\\' ? HostPathFor(name) : std::string(name);
}

// The file as the user should find it: device path and host path.
std::string Label(const char* name)
{
    if (name && name[0] == '\\')
        return std::string(name) + " (" + HostPath(name) + ")";
    return HostPath(name);
}

const char* Name(const void* handle, const char* kind) { return handle ? kind : "null"; }

std::string Quoted(const char* name) { return name ? "\"" + std::string(name) + "\"" : "null"; }

int ListenerRate()
{
    const SoundListener* listener = AttachedSoundListener();
    return listener ? listener->Rate() : 0;
}

} // namespace

bool FSOUND_SetMixer(int mixer)
{
    LogSoundCall("FSOUND_SetMixer(%d)", mixer);
    return true;
}

bool FSOUND_Init(int rate, int maxSoftwareChannels, unsigned flags)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FSOUND_Init(%d, %d, %u)", rate, maxSoftwareChannels, flags);
    {
        std::lock_guard<std::mutex> lock(m.lock);
        // Whatever rate the program asks for, the mix runs at the recording's
        // rate, live at the device's own where it takes no other: live and
        // recorded music are the same samples.
        m.mixRate = ListenerRate() > 0 ? ListenerRate() : kPreferredMixRate;
        m.initialised = true;
    }
    ForwardSoundCall(SoundCall::Op::kInit, 0, rate, maxSoftwareChannels, static_cast<int>(flags));
    if (ListenerRate() == 0) {
        const int rateOfDevice = ActiveBackend().OpenAudio(kPreferredMixRate, MixSound);
        std::lock_guard<std::mutex> lock(m.lock);
        // A page's worklet mixes (and keeps time) on its own side: the mix
        // here is never pulled, so it is no device's clock.
        if (rateOfDevice > 0 && MixesHere()) {
            m.mixRate = rateOfDevice;
            m.deviceRate = rateOfDevice;
            // The audio callback must never pay for building a player.
            for (MusicModule* song : m.modules)
                BuildModulePlayer(song);
        }
    }
    return true;
}

MusicModule* FMUSIC_LoadSong(const char* name)
{
    MixerState& m = Mixer();
    std::string reason = "no file name", warning;
    // Headless or muted, nothing may ever mix the song: its player waits
    // until something does. With a listener it is built now, as the
    // audio callback must not pay for it.
    const bool listened = (ActiveBackend().AudioOpen() && MixesHere()) || ListenerRate() > 0;
    MusicModule* song = name ? LoadModule(HostPath(name), listened, &reason, &warning) : nullptr;
    if (song) {
        song->label = Label(name);
        std::lock_guard<std::mutex> lock(m.lock);
        m.modules.push_back(song);
    }
    LogSoundCall("FMUSIC_LoadSong(%s) = %s", Quoted(name).c_str(), Name(song, "song"));
    ForwardSoundCall(SoundCall::Op::kLoadSong, NumberNewHandle(song), 0, 0, 0, name);
    moduleProblem = song ? std::string() : reason;
    if (!song)
        PlatformLog("%s: %s", HostPath(name).c_str(), reason.c_str());
    if (!warning.empty())
        PlatformWarn("warning: %s: %s", Label(name).c_str(), warning.c_str());
    return song;
}

bool FMUSIC_SetMasterVolume(MusicModule* song, int volume)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FMUSIC_SetMasterVolume(%s, %d)", Name(song, "song"), volume);
    ForwardSoundCall(SoundCall::Op::kSetMasterVolume, HandleNumber(song), volume);
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(song))
        return false;
    song->volume = std::clamp(volume, 0, 256);
    return true;
}

SoundStream* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int length)
{
    MixerState& m = Mixer();
    std::string reason = "no file name";
    SoundStream* stream = name ? OpenStream(HostPath(name), &reason) : nullptr;
    if (stream) {
        std::lock_guard<std::mutex> lock(m.lock);
        m.streams.push_back(stream);
    }
    LogSoundCall("FSOUND_Stream_OpenFile(%s, %u, %d) = %s", Quoted(name).c_str(), mode, length, Name(stream, "stream"));
    ForwardSoundCall(SoundCall::Op::kStreamOpenFile, NumberNewHandle(stream), static_cast<int>(mode), length, 0, name);
    if (!stream) {
        // One warning for both attempts; a file that cannot even be opened says so once.
        if (!reason.empty() && reason.back() == '.')
            reason.pop_back();
        std::string problem = moduleProblem;
        if (problem.empty())
            problem = reason;
        else if (problem != reason)
            problem += ", nor a sound file (" + reason + ")";
        PlatformWarn("warning: %s: %s; playing without music", Label(name).c_str(), problem.c_str());
    }
    return stream;
}

bool FMUSIC_PlaySong(MusicModule* song)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FMUSIC_PlaySong(%s)", Name(song, "song"));
    ForwardSoundCall(SoundCall::Op::kPlaySong, HandleNumber(song));
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(song))
        return false;
    song->playing = true;
    return true;
}

int FSOUND_Stream_Play(int channel, SoundStream* stream)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    std::unique_lock<std::mutex> lock(m.lock);
    int used = -1;
    if (m.IsLive(stream)) {
        stream->playing = true;
        used = channel >= 0 ? channel : 0;
    }
    lock.unlock();
    LogSoundCall("FSOUND_Stream_Play(%d, %s) = %d", channel, Name(stream, "stream"), used);
    ForwardSoundCall(SoundCall::Op::kStreamPlay, HandleNumber(stream), channel);
    return used;
}

bool FMUSIC_SetOrder(MusicModule* song, int order)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FMUSIC_SetOrder(%s, %d)", Name(song, "song"), order);
    ForwardSoundCall(SoundCall::Op::kSetOrder, HandleNumber(song), order);
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(song))
        return false;
    SetModuleOrder(song, order);
    return true;
}

namespace {
int64_t MsToFrames(int64_t ms, int rate) { return ms * rate / 1000; }
// The rate seeks count frames at: the mixer's, or the default before FSOUND_Init.
int SeekRate(const MixerState& m) { return m.mixRate > 0 ? m.mixRate : 44100; }

// The lengths of the module's reads in a straight recorded run, up to
// `frames`: the capture mixes from one catch-up to the next in chunks, and
// MixSound reads each chunk in pieces of kMixChunkFrames.
std::vector<int> CapturedReads(int64_t frames, const std::vector<int64_t>& catchUpsMs, int rate, int chunkFrames)
{
    std::vector<int> reads;
    int64_t from = 0;
    auto mixTo = [&](int64_t to) {
        for (; from < to;) {
            const int64_t chunkEnd = std::min(to, from + chunkFrames);
            for (int64_t at = from; at < chunkEnd; at += kMixChunkFrames)
                reads.push_back(static_cast<int>(std::min<int64_t>(kMixChunkFrames, chunkEnd - at)));
            from = chunkEnd;
        }
    };
    for (const int64_t ms : catchUpsMs)
        mixTo(std::min(frames, MsToFrames(ms, rate)));
    mixTo(frames);
    return reads;
}
} // namespace

bool SeekSongTo(MusicModule* song, int64_t ms, const SongJump* jump, const std::vector<int64_t>& catchUpsMs)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("SeekSongTo(%s, %lld)", Name(song, "song"), static_cast<long long>(ms));
    ForwardSoundCall(SoundCall::Op::kSeekSong, HandleNumber(song), static_cast<int>(ms), jump ? static_cast<int>(jump->atMs) : -1,
            jump ? jump->order : 0);
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(song))
        return false;
    const int rate = SeekRate(m);
    ModuleJump moduleJump{};
    if (jump)
        moduleJump = {MsToFrames(jump->atMs, rate), jump->order};
    // A recording must hear the very samples of a straight run; a device
    // needs the seek fast.
    const SoundListener* listener = AttachedSoundListener();
    const bool exact = listener != nullptr;
    const int chunkFrames = listener ? listener->ChunkFrames() : 0;
    const int64_t frames = MsToFrames(ms, rate);
    SeekModule(song, frames, jump ? &moduleJump : nullptr, rate, exact,
               exact && chunkFrames > 0 ? CapturedReads(frames, catchUpsMs, rate, chunkFrames) : std::vector<int>());
    return true;
}

bool SeekStreamTo(SoundStream* stream, int64_t ms)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("SeekStreamTo(%s, %lld)", Name(stream, "stream"), static_cast<long long>(ms));
    ForwardSoundCall(SoundCall::Op::kSeekStream, HandleNumber(stream), static_cast<int>(ms));
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(stream))
        return false;
    const int rate = SeekRate(m);
    SeekStream(stream, MsToFrames(ms, rate), rate);
    return true;
}

bool FMUSIC_FreeSong(MusicModule* song)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FMUSIC_FreeSong(%s)", Name(song, "song"));
    ForwardSoundCall(SoundCall::Op::kFreeSong, HandleNumber(song));
    ForgetHandleNumber(song);
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(song))
        return false;
    m.modules.erase(std::find(m.modules.begin(), m.modules.end(), song));
    FreeModule(song);
    return true;
}

bool FSOUND_Stream_Close(SoundStream* stream)
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FSOUND_Stream_Close(%s)", Name(stream, "stream"));
    ForwardSoundCall(SoundCall::Op::kStreamClose, HandleNumber(stream));
    ForgetHandleNumber(stream);
    std::lock_guard<std::mutex> lock(m.lock);
    if (!m.IsLive(stream))
        return false;
    m.streams.erase(std::find(m.streams.begin(), m.streams.end(), stream));
    CloseStream(stream);
    return true;
}

void FSOUND_Close()
{
    MixerState& m = Mixer();
    CatchUpSoundListener();
    LogSoundCall("FSOUND_Close()");
    ForwardSoundCall(SoundCall::Op::kClose, 0);
    ActiveBackend().CloseAudio();
    std::lock_guard<std::mutex> lock(m.lock);
    m.initialised = false;
    m.deviceRate = 0;
    // What the program left playing is stopped, not freed: it may still
    // hold the handles.
    for (MusicModule* song : m.modules)
        song->playing = false;
    for (SoundStream* stream : m.streams)
        stream->playing = false;
}


void ShutdownSound()
{
    AttachSoundListener(nullptr);
    ActiveBackend().CloseAudio();
    MixerState& m = Mixer();
    std::lock_guard<std::mutex> lock(m.lock);
    for (MusicModule* song : m.modules)
        FreeModule(song);
    for (SoundStream* stream : m.streams)
        CloseStream(stream);
    m.modules.clear();
    m.streams.clear();
    m.initialised = false;
    m.deviceRate = 0;
    m.paused = false;
    m.muted = false;
    m.volume = kFullVolume;
    m.volumeGain = 65536;
    m.played.Reset();
    ResetHandleNumbers();
}
