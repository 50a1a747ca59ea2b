// Test support: the program's music start and stop sequences, with its exact
// arguments, for the sound layer's tests.
#pragma once

#include "platform/handheld/sound.h"

inline constexpr const char* kDemoMusicPath = "\\My Documents\\Data\\murmelin.xm";

struct DemoMusic {
    MusicModule* song = nullptr;
    SoundStream* stream = nullptr;
};

inline DemoMusic StartMusicLikeTheDemo()
{
    DemoMusic music;
    FSOUND_SetMixer(8);
    FSOUND_Init(22050, 16, 0);
    music.song = FMUSIC_LoadSong(kDemoMusicPath);
    if (music.song)
        FMUSIC_SetMasterVolume(music.song, 128);
    else
        music.stream = FSOUND_Stream_OpenFile(kDemoMusicPath, 8233, 0);
    FMUSIC_PlaySong(music.song);
    FSOUND_Stream_Play(-1, music.stream);
    return music;
}

inline void StopMusicLikeTheDemo(const DemoMusic& music)
{
    FMUSIC_FreeSong(music.song);
    FSOUND_Stream_Close(music.stream);
    FSOUND_Close();
}
