// The sound library: every call the program makes for its music, under the
// names the program uses. Modules play through libopenmpt, streams through
// libsndfile, output through SDL2 audio. Every call accepts null handles and
// then does nothing. Headless or muted, the calls are followed (files
// loaded, handles returned, positions set) but no audio device is opened.
// Failures are never fatal: a missing audio device is reported once on
// stderr and the run goes on silently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MusicModule;
struct SoundStream;

// Names are device paths ("\My Documents\Data\x.xm", mapped through
// HostPathFor) when they start with a backslash, host paths otherwise.

// StartMusic, in this order.
bool FSOUND_SetMixer(int mixer);                            // remembered, no effect
bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned flags);  // opens the audio device
MusicModule* FMUSIC_LoadSong(const char* name);             // null: missing, unreadable or not a module
bool FMUSIC_SetMasterVolume(MusicModule* song, int volume); // 0 silent, 128 unity, 256 at most
SoundStream* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int length);  // null: not decodable
bool FMUSIC_PlaySong(MusicModule* song);
int FSOUND_Stream_Play(int channel, SoundStream* stream);   // channel used, or -1

// At the fourth scene: jumps to the start of order position `order`.
bool FMUSIC_SetOrder(MusicModule* song, int order);

// StopMusic, in this order.
bool FMUSIC_FreeSong(MusicModule* song);
bool FSOUND_Stream_Close(SoundStream* stream);
void FSOUND_Close();                                         // closes the audio device

// Mixes the next `frames` stereo frames of whatever plays into `out`
// (interleaved int16, silence when nothing plays) at the rate FSOUND_Init
// was given. The SDL audio callback calls it; headless nothing does, so a
// recorder can pull the audio in step with the virtual clock.
void MixSound(int16_t* out, int frames);
int SoundMixRate();

// Recording (headless only): from StartSoundCapture on, the sound follows
// the virtual clock instead of a device. Before any call above changes what
// plays, and at every CatchUpSoundCapture, all that is due up to the current
// virtual time is mixed and handed to the sink, so an order jump or a stop
// lands on the sample of the virtual time at which the program made it.
// Virtual time counts from the StartSoundCapture call.
constexpr int kCaptureRate = 48000;  // 48 samples a millisecond: frame times fall on samples
using SoundSink = std::function<void(const int16_t* frames, int count)>;  // interleaved stereo
void StartSoundCapture(SoundSink sink);
void CatchUpSoundCapture();
void StopSoundCapture();
// Stereo frames handed to the sink so far.
int64_t CapturedSoundFrames();

// The order position a song is playing at, -1 for a null or freed handle
// or a song whose player could not be built. For tests and the recorder;
// the program itself never asks.
int SongOrderPosition(MusicModule* song);
// Whether the song's player is built. Headless or muted it is built only
// when the song is first mixed or asked for its position, never by the
// calls the program makes. For tests.
bool SongPlayerBuilt(MusicModule* song);

// Test hook: while set, every call above appends one line to `log`, e.g.
// FSOUND_Init(22050, 16, 0), FMUSIC_LoadSong("\My Documents\Data\a.xm") = song,
// FMUSIC_PlaySong(null), FSOUND_Stream_Play(-1, stream) = 0. Handles print as
// song, stream or null. The same lines go to stderr with --verbose.
void SetSoundCallLog(std::vector<std::string>* log);
