/*
 * Serves the sound library's calls over modules and streams, mixed either by an audio device's
 * callback thread or, while a recording runs, by the program's own thread. Load and open calls
 * register handles in the live lists; the other calls check a handle against them under
 * soundMutex, so unknown or freed handles just give false. MixSound sums every playing module and
 * stream in 32 bits per chunk and clamps to 16. Capture follows the virtual clock: most calls
 * first run CatchUpSoundCapture, which mixes as many frames as elapsed virtual time calls for and
 * hands them to the sink. Record puts each call into the call log or the verbose log.
 */
#include "platform/sound.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/device_files.h"
#include "platform/platform_internal.h"
#include "platform/sound_device.h"
#include "platform/sound_sources.h"

namespace {

// Mixing goes through a stack buffer of 512 stereo frames, so longer requests are split.
constexpr int kMixChunkFrames = 512;
// Capture hands out at most a tenth of a second per sink call.
constexpr int kCaptureChunkFrames = kCaptureRate / 10;
// Capture is timed in whole milliseconds of virtual time, so elapsed milliseconds times this gives
// the frames due.
constexpr int kCaptureFramesPerMs = kCaptureRate / 1000;

// Recording state; only the program's thread touches it (no device runs).
struct Capture {
    bool on = false;
    SoundSink sink;
    uint32_t startTime = 0;
    int64_t frames = 0;
    // Two samples, left and right, per captured frame.
    std::vector<int16_t> buffer;
} capture;

// Guards everything below against the audio device's callback thread.
std::mutex soundMutex;
bool initialised = false;
int mixRate = 0;
std::vector<MusicModule*> liveModules;
std::vector<SoundStream*> liveStreams;
// When set, every call line is collected here even in a quiet run; verbose runs also print it.
std::vector<std::string>* callLog = nullptr;
// Why the last FMUSIC_LoadSong gave null, for the warning if the stream
// fallback fails too.
std::string moduleProblem;

std::string HostPath(const char* name)
{
    if (!name)
        return std::string();
    // Names starting with a backslash are device paths and are mapped to the host; others are used
    // as given.
    return name[0] == '\\' ? HostPathFor(name) : std::string(name);
}

// The file as the user should find it: device path and host path.
std::string Label(const char* name)
{
    if (name && name[0] == '\\')
        return std::string(name) + " (" + HostPath(name) + ")";
    return HostPath(name);
}

// Log lines name only the kind of a handle or null, never its address.
const char* Name(const void* handle, const char* kind) { return handle ? kind : "null"; }

std::string Quoted(const char* name) { return name ? "\"" + std::string(name) + "\"" : "null"; }

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...)
{
    if (!callLog && !PlatformVerbose())
        return;
    // Longer lines are cut to fit the buffer.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (callLog)
        callLog->push_back(line);
    PlatformLog("%s", line);
}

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
    // Capture is brought up to now before a call changes what plays, so the time already passed is
    // mixed as it sounded before the call.
    CatchUpSoundCapture();
    Record("FSOUND_Init(%d, %d, %u)", rate, maxSoftwareChannels, flags);
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        // A recording mixes at its own rate whatever the program asks for.
        mixRate = capture.on ? kCaptureRate : rate > 0 ? rate : 44100;
        initialised = true;
    }
    const PlatformOptions& options = PlatformConfig();
    // A device is opened only for a displayed, unmuted run without capture; it then gets players
    // for songs loaded while no device was open.
    if (!options.headless && !options.mute && !capture.on && OpenSoundDevice(mixRate)) {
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
    const bool listened = SoundDeviceOpen() || capture.on;
    MusicModule* song = name ? LoadModule(HostPath(name), listened, &reason, &warning) : nullptr;
    if (song) {
        song->label = Label(name);
        std::lock_guard<std::mutex> lock(soundMutex);
        liveModules.push_back(song);
    }
    Record("FMUSIC_LoadSong(%s) = %s", Quoted(name).c_str(), Name(song, "song"));
    // Cleared on success so a later stream failure never reports an older module's problem.
    moduleProblem = song ? std::string() : reason;
    if (!song)
        PlatformLog("%s: %s", HostPath(name).c_str(), reason.c_str());
    if (!warning.empty())
        PlatformWarn("warning: %s: %s", Label(name).c_str(), warning.c_str());
    return song;
}

bool FMUSIC_SetMasterVolume(MusicModule* song, int volume)
{
    CatchUpSoundCapture();
    Record("FMUSIC_SetMasterVolume(%s, %d)", Name(song, "song"), volume);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    // Out-of-range volumes are clamped, e.g. 300 to 256 and -5 to 0.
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
    if (!stream) {
        // One warning for both attempts; a file that cannot even be opened says so once.
        if (!reason.empty() && reason.back() == '.')
            reason.pop_back();
        // No module problem gives the stream's reason alone, an identical reason is said once, and
        // different ones are both named.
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
    CatchUpSoundCapture();
    Record("FMUSIC_PlaySong(%s)", Name(song, "song"));
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    song->playing = true;
    return true;
}

int FSOUND_Stream_Play(int channel, SoundStream* stream)
{
    CatchUpSoundCapture();
    std::unique_lock<std::mutex> lock(soundMutex);
    int used = -1;
    if (IsLive(stream)) {
        stream->playing = true;
        // A negative channel is reported as channel 0; an unknown stream gets -1.
        used = channel >= 0 ? channel : 0;
    }
    // Unlocked before Record, which may log.
    lock.unlock();
    Record("FSOUND_Stream_Play(%d, %s) = %d", channel, Name(stream, "stream"), used);
    return used;
}

bool FMUSIC_SetOrder(MusicModule* song, int order)
{
    CatchUpSoundCapture();
    Record("FMUSIC_SetOrder(%s, %d)", Name(song, "song"), order);
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    SetModuleOrder(song, order);
    return true;
}

bool FMUSIC_FreeSong(MusicModule* song)
{
    CatchUpSoundCapture();
    Record("FMUSIC_FreeSong(%s)", Name(song, "song"));
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(song))
        return false;
    // Removed from the list before being freed, so the list holds only live handles.
    liveModules.erase(std::find(liveModules.begin(), liveModules.end(), song));
    FreeModule(song);
    return true;
}

bool FSOUND_Stream_Close(SoundStream* stream)
{
    CatchUpSoundCapture();
    Record("FSOUND_Stream_Close(%s)", Name(stream, "stream"));
    std::lock_guard<std::mutex> lock(soundMutex);
    if (!IsLive(stream))
        return false;
    liveStreams.erase(std::find(liveStreams.begin(), liveStreams.end(), stream));
    CloseStream(stream);
    return true;
}

void FSOUND_Close()
{
    CatchUpSoundCapture();
    Record("FSOUND_Close()");
    CloseSoundDevice();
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
        // Before FSOUND_Init or after FSOUND_Close the chunk stays silent but is still written
        // out.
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

void StartSoundCapture(SoundSink sink)
{
    capture.on = true;
    capture.sink = std::move(sink);
    capture.startTime = VirtualTimeNow();
    capture.frames = 0;
    capture.buffer.resize(static_cast<size_t>(kCaptureChunkFrames) * 2);
}

void CatchUpSoundCapture()
{
    if (!capture.on)
        return;
    // Unsigned subtraction keeps elapsed virtual time right across a wrap of the clock; 250 ms
    // after the start, 250 times kCaptureFramesPerMs frames are due.
    const int64_t due = static_cast<int64_t>(VirtualTimeNow() - capture.startTime) * kCaptureFramesPerMs;
    while (capture.frames < due) {
        // Mixed in pieces of at most one chunk: 2.5 chunks due give two full chunks and then a
        // half one.
        const int count = static_cast<int>(std::min<int64_t>(due - capture.frames, kCaptureChunkFrames));
        MixSound(capture.buffer.data(), count);
        capture.sink(capture.buffer.data(), count);
        capture.frames += count;
    }
}

void StopSoundCapture()
{
    capture.on = false;
    // Dropping the sink means the recording's callback is no longer held once capture is off.
    capture.sink = nullptr;
}

int64_t CapturedSoundFrames() { return capture.frames; }

// Unlike FSOUND_Close, frees every song and stream the program left, so any handle it still holds
// reads as dead afterwards.
void ShutdownSound()
{
    StopSoundCapture();
    CloseSoundDevice();
    std::lock_guard<std::mutex> lock(soundMutex);
    for (MusicModule* song : liveModules)
        FreeModule(song);
    for (SoundStream* stream : liveStreams)
        CloseStream(stream);
    liveModules.clear();
    liveStreams.clear();
    initialised = false;
}
