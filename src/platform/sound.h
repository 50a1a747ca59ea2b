// The sound library: every call the program makes for its music, under the
// names the program uses. Modules play through libopenmpt, streams through
// libsndfile, output through SDL2 audio. Every call accepts null handles and
// then does nothing. Headless or muted, the calls are followed (files
// loaded, handles returned, positions set) but no audio device is opened.
// Failures are never fatal: a missing audio device is reported once on
// stderr and the run goes on silently.
#pragma once

#include <cstdint>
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

// The order position a song is playing at, -1 for a null or freed handle.
// For tests and the recorder; the program itself never asks.
int SongOrderPosition(MusicModule* song);

// Test hook: while set, every call above appends one line to `log`, e.g.
// FSOUND_Init(22050, 16, 0), FMUSIC_LoadSong("\My Documents\Data\a.xm") = song,
// FMUSIC_PlaySong(null), FSOUND_Stream_Play(-1, stream) = 0. Handles print as
// song, stream or null. The same lines go to stderr with --verbose.
void SetSoundCallLog(std::vector<std::string>* log);
