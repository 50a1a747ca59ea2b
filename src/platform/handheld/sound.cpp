#include "platform/handheld/sound.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/media/music_module.h"
#include "platform/media/sound_stream.h"

namespace {

constexpr int kMixChunkFrames = 512;

// A recording that pulls the mix; only the program's thread touches it (no
// device runs meanwhile).
struct Capture {
    int rate = 0;  // 0: none attached
    int chunkFrames = 0;
    void (*catchUp)() = nullptr;
} capture;

void CatchUpCapture()
{
    if (capture.catchUp)
        capture.catchUp();
}

// A device that stops asking for sound (unplugged, its server gone) no
// longer tells the time after this long.
constexpr auto kDeviceSilentLimit = std::chrono::milliseconds(500);

using SteadyClock = std::chrono::steady_clock;

// Guards everything below against the audio device's callback thread.
std::mutex soundMutex;
bool initialised = false;
int mixRate = 0;
int deviceRate = 0;  // 0: no device pulls the mix
bool paused = false;
bool muted = false;

// How far the device has played, counted in frames of the mix that carried
// the music (the silence mixed while paused does not count). Frames count
// from the first mix after StartPlayedClock.
struct PlayedClock {
    bool originPending = false;
    bool started = false;
    int64_t frames = 0;         // mixed since the origin
    int64_t lastMixFrom = 0;    // `frames` when the last mix began
    int lastMixFrames = 0;      // what it added (0 while paused)
    int lastMixLength = 0;      // frames it filled, counted or not: one device buffer
    SteadyClock::time_point lastMixAt;
} played;

void CountPlayedFrames(int frames)
{
    const auto now = SteadyClock::now();
    if (played.originPending) {
        played = PlayedClock();
        played.started = true;
    }
    played.lastMixAt = now;
    played.lastMixFrom = played.frames;
    played.lastMixLength = frames;
    played.lastMixFrames = paused ? 0 : frames;
    played.frames += played.lastMixFrames;
}
std::vector<MusicModule*> liveModules;
std::vector<SoundStream*> liveStreams;
std::vector<std::string>* callLog = nullptr;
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

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...)
{
    if (!callLog && !PlatformTracing())
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (callLog)
        callLog->push_back(line);
    PlatformLog("%s", line);
}

// Numbers for the handles made here, for a device that mixes elsewhere
// (backend.h: ForwardSoundCall); only the program's thread uses them.
std::map<const void*, int> handleNumbers;
int lastHandleNumber = 0;

int NumberOf(const void* handle)
{
    auto it = handleNumbers.find(handle);
    return it == handleNumbers.end() ? 0 : it->second;
}

int Numbered(const void* handle)
{
    if (!handle)
        return 0;
    handleNumbers[handle] = ++lastHandleNumber;
    return lastHandleNumber;
}

// Hands the call just made to a device that replays it in its own sound layer.
void Forward(SoundCall::Op op, int handle, int a = 0, int b = 0, int c = 0, const char* name = nullptr)
{
    PlatformBackend& backend = ActiveBackend();
    if (!backend.MixesElsewhere())
        return;
    SoundCall call;
    call.op = op;
    call.handle = handle;
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.name = name;
    backend.ForwardSoundCall(call);
}

// A device that mixes elsewhere never calls MixSound here, so nothing here
// needs a built player.
bool MixesHere() { return !ActiveBackend().MixesElsewhere(); }

// Handles the program did not get from us (or already freed) are ignored.
bool IsLive(MusicModule* song)
{
    return song && std::find(liveModules.begin(), liveModules.end(), song) != liveModules.end();
}

bool IsLive(SoundStream* stream)
{
    return stream && std::find(liveStreams.begin(), liveStreams.end(), stream) != liveStreams.end();
}

} // namespace

bool FSOUND_SetMixer(int mixer)
{
    Record("FSOUND_SetMixer(%d)", mixer);
    return true;
}

bool FSOUND_Init(int rate, int maxSoftwareChannels, unsigned flags)
{
    CatchUpCapture();
    Record("FSOUND_Init(%d, %d, %u)", rate, maxSoftwareChannels, flags);
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        // Whatever rate the program asks for, the mix runs at the recording's
        // rate, live at the device's own where it takes no other: live and
        // recorded music are the same samples.
        mixRate = capture.rate > 0 ? capture.rate : kPreferredMixRate;
        initialised = true;
    }
    Forward(SoundCall::Op::kInit, 0, rate, maxSoftwareChannels, static_cast<int>(flags));
    if (capture.rate == 0) {
        const int rateOfDevice = ActiveBackend().OpenAudio(kPreferredMixRate, MixSound);
        std::lock_guard<std::mutex> lock(soundMutex);
        // A page's worklet mixes (and keeps time) on its own side: the mix
        // here is never pulled, so it is no device's clock.
        if (rateOfDevice > 0 && MixesHere()) {
            mixRate = rateOfDevice;
            deviceRate = rateOfDevice;
            // The audio callback must never pay for building a player.
            for (MusicModule* song : liveModules)
                BuildModulePlayer(song);
        }
    }
    return true;
}

MusicModule* FMUSIC_LoadSong(const char* name)
{
    std::string reason = "no file name", warning;
    // Headless or muted, nothing may ever mix the song: its player waits
    // until something does. With a listener it is built now, as the
    // audio callback must not pay for it.
    const bool listened = (ActiveBackend().AudioOpen() && MixesHere()) || capture.rate > 0;
    MusicModule* song = name ? LoadModule(HostPath(name), listened, &reason, &warning) : nullptr;
    if (song) {
        song->label = Label(name);
        std::lock_guard<std::mutex> lock(soundMutex);
        liveModules.push_back(song);
    }
    Record("FMUSIC_LoadSong(%s) = %s", Quoted(name).c_str(), Name(song, "song"));
    Forward(SoundCall::Op::kLoadSong, Numbered(song), 0, 0, 0, name);
    moduleProblem = song ? std::string() : reason;
    if (!song)
        PlatformLog("%s: %s", HostPath(name).c_str(), reason.c_str());
    if (!warning.empty())
        PlatformWarn("warning: %s: %s", Label(name).c_str(), warning.c_str());
    return song;
}

bool FMUSIC_SetMasterVolume(MusicModule* song, int volume)
{
    CatchUpCapture();
    Record("FMUSIC_SetMasterVolume(%s, %d)", Name(song, "song"), volume);
    Forward(SoundCall::Op::kSetMasterVolume, NumberOf(song), volume);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    song->volume = std::clamp(volume, 0, 256);
    return true;
}

SoundStream* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int length)
{
    std::string reason = "no file name";
    SoundStream* stream = name ? OpenStream(HostPath(name), &reason) : nullptr;
    if (stream) {
        std::lock_guard<std::mutex> lock(soundMutex);
        liveStreams.push_back(stream);
    }
    Record("FSOUND_Stream_OpenFile(%s, %u, %d) = %s", Quoted(name).c_str(), mode, length, Name(stream, "stream"));
    Forward(SoundCall::Op::kStreamOpenFile, Numbered(stream), static_cast<int>(mode), length, 0, name);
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
    CatchUpCapture();
    Record("FMUSIC_PlaySong(%s)", Name(song, "song"));
    Forward(SoundCall::Op::kPlaySong, NumberOf(song));
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    song->playing = true;
    return true;
}

int FSOUND_Stream_Play(int channel, SoundStream* stream)
{
    CatchUpCapture();
    std::unique_lock<std::mutex> lock(soundMutex);
    int used = -1;
    if (IsLive(stream)) {
        stream->playing = true;
        used = channel >= 0 ? channel : 0;
    }
    lock.unlock();
    Record("FSOUND_Stream_Play(%d, %s) = %d", channel, Name(stream, "stream"), used);
    Forward(SoundCall::Op::kStreamPlay, NumberOf(stream), channel);
    return used;
}

bool FMUSIC_SetOrder(MusicModule* song, int order)
{
    CatchUpCapture();
    Record("FMUSIC_SetOrder(%s, %d)", Name(song, "song"), order);
    Forward(SoundCall::Op::kSetOrder, NumberOf(song), order);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    SetModuleOrder(song, order);
    return true;
}

namespace {
int64_t MsToFrames(int64_t ms, int rate) { return ms * rate / 1000; }
// The rate seeks count frames at: the mixer's, or the default before FSOUND_Init.
int SeekRate() { return mixRate > 0 ? mixRate : 44100; }

// The lengths of the module's reads in a straight recorded run, up to
// `frames`: the capture mixes from one catch-up to the next in chunks, and
// MixSound reads each chunk in pieces of kMixChunkFrames.
std::vector<int> CapturedReads(int64_t frames, const std::vector<int64_t>& catchUpsMs, int rate)
{
    std::vector<int> reads;
    int64_t from = 0;
    auto mixTo = [&](int64_t to) {
        for (; from < to;) {
            const int64_t chunkEnd = std::min(to, from + capture.chunkFrames);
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
    CatchUpCapture();
    Record("SeekSongTo(%s, %lld)", Name(song, "song"), static_cast<long long>(ms));
    Forward(SoundCall::Op::kSeekSong, NumberOf(song), static_cast<int>(ms), jump ? static_cast<int>(jump->atMs) : -1,
            jump ? jump->order : 0);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    const int rate = SeekRate();
    ModuleJump moduleJump{};
    if (jump)
        moduleJump = {MsToFrames(jump->atMs, rate), jump->order};
    // A recording must hear the very samples of a straight run; a device
    // needs the seek fast.
    const bool exact = capture.rate > 0;
    const int64_t frames = MsToFrames(ms, rate);
    SeekModule(song, frames, jump ? &moduleJump : nullptr, rate, exact,
               exact && capture.chunkFrames > 0 ? CapturedReads(frames, catchUpsMs, rate) : std::vector<int>());
    return true;
}

bool SeekStreamTo(SoundStream* stream, int64_t ms)
{
    CatchUpCapture();
    Record("SeekStreamTo(%s, %lld)", Name(stream, "stream"), static_cast<long long>(ms));
    Forward(SoundCall::Op::kSeekStream, NumberOf(stream), static_cast<int>(ms));
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(stream))
        return false;
    const int rate = SeekRate();
    SeekStream(stream, MsToFrames(ms, rate), rate);
    return true;
}

bool FMUSIC_FreeSong(MusicModule* song)
{
    CatchUpCapture();
    Record("FMUSIC_FreeSong(%s)", Name(song, "song"));
    Forward(SoundCall::Op::kFreeSong, NumberOf(song));
    handleNumbers.erase(song);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    liveModules.erase(std::find(liveModules.begin(), liveModules.end(), song));
    FreeModule(song);
    return true;
}

bool FSOUND_Stream_Close(SoundStream* stream)
{
    CatchUpCapture();
    Record("FSOUND_Stream_Close(%s)", Name(stream, "stream"));
    Forward(SoundCall::Op::kStreamClose, NumberOf(stream));
    handleNumbers.erase(stream);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(stream))
        return false;
    liveStreams.erase(std::find(liveStreams.begin(), liveStreams.end(), stream));
    CloseStream(stream);
    return true;
}

void FSOUND_Close()
{
    CatchUpCapture();
    Record("FSOUND_Close()");
    Forward(SoundCall::Op::kClose, 0);
    ActiveBackend().CloseAudio();
    std::lock_guard<std::mutex> lock(soundMutex);
    initialised = false;
    deviceRate = 0;
    // What the program left playing is stopped, not freed: it may still
    // hold the handles.
    for (MusicModule* song : liveModules)
        song->playing = false;
    for (SoundStream* stream : liveStreams)
        stream->playing = false;
}

void MixSound(int16_t* out, int frames)
{
    int32_t mix[kMixChunkFrames * 2];
    std::lock_guard<std::mutex> lock(soundMutex);
    CountPlayedFrames(frames);
    while (frames > 0) {
        int chunk = std::min(frames, kMixChunkFrames);
        std::fill(mix, mix + chunk * 2, 0);
        if (initialised && !paused) {
            for (MusicModule* song : liveModules)
                if (song->playing)
                    RenderModule(song, mix, chunk, mixRate);
            for (SoundStream* stream : liveStreams)
                if (stream->playing)
                    RenderStream(stream, mix, chunk, mixRate);
        }
        if (muted)
            std::fill(mix, mix + chunk * 2, 0);
        for (int i = 0; i < chunk * 2; i++)
            out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
        out += chunk * 2;
        frames -= chunk;
    }
}

void PauseSoundMix(bool on)
{
    CatchUpCapture();
    Forward(SoundCall::Op::kPause, 0, on ? 1 : 0);
    std::lock_guard<std::mutex> lock(soundMutex);
    paused = on;
}

void MuteSoundMix(bool on)
{
    CatchUpCapture();
    Forward(SoundCall::Op::kMute, 0, on ? 1 : 0);
    std::lock_guard<std::mutex> lock(soundMutex);
    muted = on;
}

bool SoundMixMuted()
{
    std::lock_guard<std::mutex> lock(soundMutex);
    return muted;
}

bool SoundMixPaused()
{
    std::lock_guard<std::mutex> lock(soundMutex);
    return paused;
}

bool StartPlayedClock()
{
    std::lock_guard<std::mutex> lock(soundMutex);
    played = PlayedClock();
    played.originPending = deviceRate != 0;
    return played.originPending;
}

bool PlayedMicroseconds(int64_t* microseconds)
{
    std::lock_guard<std::mutex> lock(soundMutex);
    if (deviceRate == 0 || (!played.started && !played.originPending))
        return false;
    if (!played.started) {
        // The first buffer after the origin has not been asked for yet.
        *microseconds = -1;
        return true;
    }
    const auto now = SteadyClock::now();
    if (now - played.lastMixAt > kDeviceSilentLimit)
        return false;
    // The device plays one buffer while the next is mixed: what is heard now
    // is a buffer behind the last mix, moving on with the clock in between.
    const int64_t since = std::chrono::duration_cast<std::chrono::microseconds>(now - played.lastMixAt).count();
    const int64_t mixed = played.lastMixFrom * 1000000 / deviceRate;
    const int64_t advanced = std::min<int64_t>(since, int64_t{played.lastMixFrames} * 1000000 / deviceRate);
    const int64_t buffer = int64_t{played.lastMixLength} * 1000000 / deviceRate;
    *microseconds = mixed + advanced - buffer;
    return true;
}

int SoundMixRate()
{
    std::lock_guard<std::mutex> lock(soundMutex);
    return mixRate;
}

int SongOrderPosition(MusicModule* song)
{
    std::lock_guard<std::mutex> lock(soundMutex);
    return IsLive(song) ? ModuleOrder(song) : -1;
}

bool SongPlayerBuilt(MusicModule* song)
{
    std::lock_guard<std::mutex> lock(soundMutex);
    return IsLive(song) && ModulePlayerBuilt(song);
}

void SetSoundCallLog(std::vector<std::string>* log) { callLog = log; }

void AttachSoundCapture(int rate, int chunkFrames, void (*catchUp)())
{
    capture.rate = rate;
    capture.chunkFrames = chunkFrames;
    capture.catchUp = catchUp;
}

void DetachSoundCapture() { capture = Capture(); }

void ShutdownSound()
{
    DetachSoundCapture();
    ActiveBackend().CloseAudio();
    std::lock_guard<std::mutex> lock(soundMutex);
    for (MusicModule* song : liveModules)
        FreeModule(song);
    for (SoundStream* stream : liveStreams)
        CloseStream(stream);
    liveModules.clear();
    liveStreams.clear();
    initialised = false;
    deviceRate = 0;
    paused = false;
    muted = false;
    played = PlayedClock();
    handleNumbers.clear();
    lastHandleNumber = 0;
}
