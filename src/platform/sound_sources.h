// Private to the sound component: the two kinds of sound it plays. A module
// (libopenmpt) renders itself at any rate; a stream (libsndfile) is decoded
// and linearly resampled to the mix rate. Rendering allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

typedef struct openmpt_module openmpt_module;

struct MusicModule {
    openmpt_module* player = nullptr;
    int volume = 128;  // 128 is unity gain
    bool playing = false;
};

struct SoundStream {
    SNDFILE* file = nullptr;
    SF_INFO info = {};
    bool playing = false;
    bool drained = false;  // the decoder has no more frames
    bool ended = false;    // and the last one has been played
    std::vector<float> chunk;  // decoded frames, info.channels each
    int chunkFrames = 0;
    int chunkPos = 0;
    float current[2] = {0, 0};  // the two source frames the output lies between
    float next[2] = {0, 0};
    double phase = 0;           // position between current and next, 0 to 1
    bool primed = false;
};

// Null and *reason set when the file is missing, unreadable or not an XM
// module; *warning set when it loads but is cut short.
MusicModule* LoadModule(const std::string& path, std::string* reason, std::string* warning);
void FreeModule(MusicModule* module);
void SetModuleOrder(MusicModule* module, int order);
int ModuleOrder(MusicModule* module);
// Adds `frames` stereo frames of the module, scaled by its volume, to `mix`.
void RenderModule(MusicModule* module, int32_t* mix, int frames, int rate);

// Null and *reason set when libsndfile cannot decode the file.
SoundStream* OpenStream(const std::string& path, std::string* reason);
void CloseStream(SoundStream* stream);
// Adds `frames` stereo frames of the stream at `rate` to `mix`.
void RenderStream(SoundStream* stream, int32_t* mix, int frames, int rate);
