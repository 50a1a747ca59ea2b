// The mixer's state: what plays and how it is mixed, in one struct with the
// lock that guards it against the audio device's thread. The sound calls
// (sound.cpp) change it and the mixer (sound_mixer.cpp) reads it, both under
// the lock; nothing else of the layer sees it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/handheld/played_clock.h"

#include "platform/handheld/sound_mixer.h"

struct MusicModule;
struct SoundStream;

// The mix is rendered in pieces of this many frames; a recording's exact
// seek reads the module in the same pieces.
constexpr int kMixChunkFrames = 512;

struct MixerState {
    std::mutex lock;
    bool initialised = false;  // between FSOUND_Init and FSOUND_Close
    int mixRate = 0;
    int deviceRate = 0;        // 0: no device pulls the mix
    bool paused = false;
    bool muted = false;
    int volume = kFullVolume;  // percent; the played mix only
    int32_t volumeGain = 65536; // the volume as a 16.16 factor on each sample
    // Everything the program loaded and has not freed, playing or not.
    std::vector<MusicModule*> modules;
    std::vector<SoundStream*> streams;
    PlayedClock played;

    // Handles the program did not get from us (or already freed) are not live.
    bool IsLive(MusicModule* song) const;
    bool IsLive(SoundStream* stream) const;
};

MixerState& Mixer();
