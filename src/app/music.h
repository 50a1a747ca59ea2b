// Music: one module played from just before the intro to the end of the run,
// with a stream fallback when the file does not load as a module. Every call
// is made whatever the handles are; the sound layer accepts null handles.
#pragma once

#include <cstdint>

#include "platform/handheld/sound.h"

struct MusicHandles {
    MusicModule* song = nullptr;     // FMUSIC_LoadSong; null when not a module
    SoundStream* stream = nullptr;   // FSOUND_Stream_OpenFile, tried only without a song
};

constexpr int kMusicOrderAtScene4 = 7;  // order position the music jumps to at the fourth scene
constexpr int kMusicJumpChapter = 4;    // the chapter (scene) whose start makes that jump

// Mixer, initialisation, module load (or stream open), volume, both play calls.
MusicHandles StartMusic();
// Puts the music where a straight run has it `timelineMs` after it started,
// the order jump at the fourth scene included when that lies before.
void SeekMusic(const MusicHandles& music, int64_t timelineMs);

// Frees the song, closes the stream, closes the sound system, in that order.
void StopMusic(const MusicHandles& music);
