#include "platform/handheld/sound.h"

#include <algorithm>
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
    void (*catchUp)() = nullptr;
} capture;

void CatchUpCapture()
{
    if (capture.catchUp)
        capture.catchUp();
}

// Guards everything below against the audio device's callback thread.
std::mutex soundMutex;
bool initialised = false;
int mixRate = 0;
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
    if (!callLog && !PlatformVerbose())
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
        // A recording mixes at its own rate whatever the program asks for.
        mixRate = capture.rate > 0 ? capture.rate : rate > 0 ? rate : 44100;
        initialised = true;
    }
    Forward(SoundCall::Op::kInit, 0, rate, maxSoftwareChannels, static_cast<int>(flags));
    if (capture.rate == 0 && ActiveBackend().OpenAudio(mixRate, MixSound) && MixesHere()) {
        // The audio callback must never pay for building a player.
        std::lock_guard<std::mutex> lock(soundMutex);
        for (MusicModule* song : liveModules)
            BuildModulePlayer(song);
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
    while (frames > 0) {
        int chunk = std::min(frames, kMixChunkFrames);
        std::fill(mix, mix + chunk * 2, 0);
        if (initialised) {
            for (MusicModule* song : liveModules)
                if (song->playing)
                    RenderModule(song, mix, chunk, mixRate);
            for (SoundStream* stream : liveStreams)
                if (stream->playing)
                    RenderStream(stream, mix, chunk, mixRate);
        }
        for (int i = 0; i < chunk * 2; i++)
            out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
        out += chunk * 2;
        frames -= chunk;
    }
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

void AttachSoundCapture(int rate, void (*catchUp)())
{
    capture.rate = rate;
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
    handleNumbers.clear();
    lastHandleNumber = 0;
}
