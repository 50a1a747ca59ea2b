// Private to the sound component: the two kinds of sound it plays. A module
// (libopenmpt) renders itself at any rate; a stream (libsndfile) is decoded
// and linearly resampled to the mix rate. Rendering allocates nothing once a
// module's player is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

typedef struct openmpt_module openmpt_module;

// Building the library's player costs far more than the rest of start-up, so
// a module keeps its file's bytes and builds the player when it is first
// needed: to mix, or to tell its position. Order jumps made before then are
// kept and replayed on the new player, so playback is the same either way.
struct MusicModule {
    openmpt_module* player = nullptr;
    std::vector<uint8_t> bytes;      // the file, until the player is built
    std::vector<int> pendingOrders;  // FMUSIC_SetOrder calls made before it
    bool buildFailed = false;        // warned once; the module plays silent
    std::string label;               // names the file in that warning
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
// module the player accepts; *warning set when it loads but is cut short.
// Without buildPlayer the player is left for later: the library's cheap
// header probe stands in for it, and where the probe refuses, a real build
// gives the verdict and its reason.
MusicModule* LoadModule(const std::string& path, bool buildPlayer, std::string* reason, std::string* warning);
// Builds the player now if it is not built yet. False when it cannot be
// built (warned once, naming module->label): the module then plays silent.
bool BuildModulePlayer(MusicModule* module);
bool ModulePlayerBuilt(const MusicModule* module);
void FreeModule(MusicModule* module);
void SetModuleOrder(MusicModule* module, int order);
// Builds the player; -1 when it cannot be built.
int ModuleOrder(MusicModule* module);
// Adds `frames` stereo frames of the module, scaled by its volume, to `mix`.
// Builds the player on the first call.
void RenderModule(MusicModule* module, int32_t* mix, int frames, int rate);

// Null and *reason set when libsndfile cannot decode the file.
SoundStream* OpenStream(const std::string& path, std::string* reason);
void CloseStream(SoundStream* stream);
// Adds `frames` stereo frames of the stream at `rate` to `mix`.
void RenderStream(SoundStream* stream, int32_t* mix, int frames, int rate);
