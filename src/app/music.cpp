#include "app/music.h"

#include <vector>

#include "app/timeline.h"

namespace {
constexpr int kMixer = 8;
constexpr int kMixRate = 22050;
constexpr int kSoftwareChannels = 16;
constexpr int kMasterVolume = 128;
constexpr unsigned kStreamMode = 8233;  // 0x2029
constexpr int kAnyChannel = -1;
} // namespace

MusicHandles StartMusic()
{
    // The sound calls get the name from a 33-byte buffer, zero-padded.
    char path[33] = "\\My Documents\\Data\\murmelin.xm";
    MusicHandles music;
    FSOUND_SetMixer(kMixer);
    FSOUND_Init(kMixRate, kSoftwareChannels, 0);
    music.song = FMUSIC_LoadSong(path);
    if (music.song)
        FMUSIC_SetMasterVolume(music.song, kMasterVolume);
    else
        music.stream = FSOUND_Stream_OpenFile(path, kStreamMode, 0);
    FMUSIC_PlaySong(music.song);
    FSOUND_Stream_Play(kAnyChannel, music.stream);
    return music;
}

void SeekMusic(const MusicHandles& music, int64_t timelineMs)
{
    const SongJump jump = {FrameTimeMs(ChapterStartFrame(kMusicJumpChapter)), kMusicOrderAtScene4};
    // A straight run mixes up to every frame as it is shown (the jump is
    // made at one); a loop's run starts again at 0.
    std::vector<int64_t> shownMs;
    for (int frame = 1; frame < kDemoFrames && FrameTimeMs(frame) < timelineMs; ++frame)
        shownMs.push_back(FrameTimeMs(frame));
    SeekSongTo(music.song, timelineMs, &jump, shownMs);
    SeekStreamTo(music.stream, timelineMs);
}

void StopMusic(const MusicHandles& music)
{
    FMUSIC_FreeSong(music.song);
    FSOUND_Stream_Close(music.stream);
    FSOUND_Close();
}
