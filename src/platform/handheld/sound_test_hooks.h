// For tests only: what the sound calls did, seen from outside. The program
// itself never asks.
#pragma once

#include <string>
#include <vector>

struct MusicModule;

// The order position a song is playing at, -1 for a null or freed handle
// or a song whose player could not be built.
int SongOrderPosition(MusicModule* song);
// Whether the song's player is built. Without a listener it is built only
// when the song is first mixed or asked for its position, never by the
// calls the program makes.
bool SongPlayerBuilt(MusicModule* song);

// While set, every sound call appends one line to `log`, e.g.
// FSOUND_Init(22050, 16, 0), FMUSIC_LoadSong("\My Documents\Data\a.xm") = song,
// FMUSIC_PlaySong(null), FSOUND_Stream_Play(-1, stream) = 0. Handles print as
// song, stream or null. The same lines go to stderr with --verbose.
void SetSoundCallLog(std::vector<std::string>* log);
