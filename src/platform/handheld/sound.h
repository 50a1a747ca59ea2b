// The sound library: every call the program makes for its music, under the
// names the program uses. Modules play through libopenmpt, streams through
// libsndfile (media/), and whoever listens pulls the mix (sound_mixer.h):
// the backend's audio device or a recording. Every call accepts null
// handles and then does nothing. Without a listener the calls are followed
// (files loaded, handles returned, positions set) but nothing is mixed.
// Failures are never fatal: a missing audio device is reported once on
// stderr and the run goes on silently.
#pragma once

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
