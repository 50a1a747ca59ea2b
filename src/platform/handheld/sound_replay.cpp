/*
 * Replays forwarded calls through this layer's own sound calls, keeping two maps from the sender's
 * handle numbers to the handles made here. A number never filed, or already freed, finds null. The
 * sound calls take null as doing nothing, so a call for a song that failed to load here is
 * harmless.
 */
#include "platform/handheld/sound_replay.h"

#include <map>

#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"

namespace {

std::map<int, MusicModule*> songs;
std::map<int, SoundStream*> streams;

template <typename Handle>
Handle* Find(const std::map<int, Handle*>& handles, int number)
{
    auto it = handles.find(number);
    return it == handles.end() ? nullptr : it->second;
}

} // namespace

void ReplaySoundCall(const SoundCall& call, int deviceRate)
{
    using Op = SoundCall::Op;
    switch (call.op) {
    case Op::kInit:
        // The device's rate replaces the rate the program asked for in args[0]; channel count and
        // flags pass on unchanged.
        FSOUND_Init(deviceRate, call.args[1], static_cast<unsigned>(call.args[2]));
        break;
    case Op::kLoadSong:
        // Number 0 means the sender's own load gave null (NumberNewHandle numbers null as 0), so
        // nothing is filed.
        if (MusicModule* song = FMUSIC_LoadSong(call.name); song && call.handle != 0)
            songs[call.handle] = song;
        break;
    case Op::kSetMasterVolume:
        FMUSIC_SetMasterVolume(Find(songs, call.handle), call.args[0]);
        break;
    case Op::kStreamOpenFile:
        if (SoundStream* stream = FSOUND_Stream_OpenFile(call.name, static_cast<unsigned>(call.args[0]), call.args[1]);
            stream && call.handle != 0)
            streams[call.handle] = stream;
        break;
    case Op::kPlaySong:
        FMUSIC_PlaySong(Find(songs, call.handle));
        break;
    case Op::kStreamPlay:
        FSOUND_Stream_Play(call.args[0], Find(streams, call.handle));
        break;
    case Op::kSetOrder:
        FMUSIC_SetOrder(Find(songs, call.handle), call.args[0]);
        break;
    case Op::kFreeSong:
        FMUSIC_FreeSong(Find(songs, call.handle));
        // Erasing after freeing keeps a later Find for this number from returning the freed
        // pointer.
        songs.erase(call.handle);
        break;
    case Op::kStreamClose:
        FSOUND_Stream_Close(Find(streams, call.handle));
        streams.erase(call.handle);
        break;
    case Op::kClose:
        FSOUND_Close();
        break;
    case Op::kSeekSong: {
        // args[1] carries the jump's time and args[2] its order; a negative time means no jump was
        // made.
        const SongJump jump = {call.args[1], call.args[2]};
        SeekSongTo(Find(songs, call.handle), call.args[0], call.args[1] >= 0 ? &jump : nullptr);
        break;
    }
    case Op::kSeekStream:
        SeekStreamTo(Find(streams, call.handle), call.args[0]);
        break;
    case Op::kPause:
        PauseSoundMix(call.args[0] != 0);
        break;
    case Op::kMute:
        MuteSoundMix(call.args[0] != 0);
        break;
    case Op::kVolume:
        SetSoundVolume(call.args[0]);
        break;
    }
}

void ResetSoundReplay()
{
    songs.clear();
    streams.clear();
}
