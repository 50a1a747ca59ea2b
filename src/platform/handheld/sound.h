// The sound library: every call the program makes for its music, under the
// names the program uses. Modules play through libopenmpt, streams through
// libsndfile (media/), and whoever listens pulls the mix (sound_mixer.h):
// the backend's audio device or a listener (sound_listener.h). Every call accepts null
// handles and then does nothing. Without a listener the calls are followed
// (files loaded, handles returned, positions set) but nothing is mixed.
// Failures are never fatal: a missing audio device is reported once on
// stderr and the run goes on silently.
#pragma once

#include <cstdint>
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

// Ours, not the program's: seeking along the timeline. An order jump made
// at a time after the song started.
struct SongJump {
    int64_t atMs;
    int order;
};
// Puts the song where playing it from FMUSIC_PlaySong for `ms`, with `jump`
// made on its way (null: none), leaves it. To the sample while a recording
// listens, within a row's rendering otherwise. `catchUpsMs`, ascending: the
// times after the song started at which a straight run made a sound call
// or showed a frame (a recording mixes up to each such time), so that a
// recording's seek renders in the very pieces that run did.
bool SeekSongTo(MusicModule* song, int64_t ms, const SongJump* jump, const std::vector<int64_t>& catchUpsMs = {});
// Moves the stream to `ms` after its start.
bool SeekStreamTo(SoundStream* stream, int64_t ms);

// StopMusic, in this order.
bool FMUSIC_FreeSong(MusicModule* song);
bool FSOUND_Stream_Close(SoundStream* stream);
void FSOUND_Close();                                         // closes the audio device
