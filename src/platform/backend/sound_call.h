// One sound call as the program made it, for an audio device that mixes in
// an instance of the sound layer of its own (the web page's audio worklet,
// which cannot reach the program's memory). The program's side forwards
// every call that changes what plays, in order; the device's side replays
// them on its own handles (handheld/sound_replay.h), so both sides hold the
// same songs and streams in the same state.
#pragma once

// The numbers of the ops are the page's too (generated): new ones go at the end.
struct SoundCall {
    enum class Op {
        kInit,             // args: mix rate, channels, flags
        kLoadSong,         // name; handle: the number the song gets
        kSetMasterVolume,  // handle, args: volume
        kStreamOpenFile,   // name, args: mode, length; handle: the number the stream gets
        kPlaySong,         // handle
        kStreamPlay,       // handle, args: channel
        kSetOrder,         // handle, args: order
        kFreeSong,         // handle
        kStreamClose,      // handle
        kClose,
        kSeekSong,         // handle, args: ms, jump time in ms (-1: none), jump order
        kSeekStream,       // handle, args: ms
        kPause,            // args: 1 paused, 0 playing (PauseSoundMix)
        kMute,             // args: 1 muted, 0 heard (MuteSoundMix)
        kVolume,           // args: percent (SetSoundVolume)
    };

    Op op = Op::kClose;
    // Songs and streams are numbered 1, 2, ... as they are made; 0 is null
    // (or a handle the sound layer never made).
    int handle = 0;
    int args[3] = {0, 0, 0};
    const char* name = nullptr;  // valid during the forwarding call only
};
