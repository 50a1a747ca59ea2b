// A music module, played by libopenmpt: it renders itself at any rate, and
// rendering allocates nothing once its player is built. Called by the sound
// calls (handheld/sound.cpp) under their lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct openmpt_module openmpt_module;

// Building the library's player costs far more than the rest of start-up, so
// a module keeps its file's bytes and builds the player when it is first
// needed: to mix, or to tell its position. Order jumps made before then are
// kept and replayed on the new player, so playback is the same either way.
struct MusicModule {
    openmpt_module* player = nullptr;
    std::vector<uint8_t> bytes;      // the file: builds the player, and a fresh one for an exact seek
    std::vector<int> pendingOrders;  // FMUSIC_SetOrder calls made before it
    bool buildFailed = false;        // warned once; the module plays silent
    std::string label;               // names the file in that warning
    int volume = 128;  // 128 is unity gain
    bool playing = false;
};

// Null and *reason set when the file is missing, unreadable or not an XM
// module the player accepts; *warning set when it loads but is cut short.
// Memory running out while the player is built (here, or later in
// BuildModulePlayer, SetModuleOrder, SeekModule or RenderModule) is thrown
// as std::bad_alloc: it says nothing about the module.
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
// An order jump made at a given time after the song started playing.
struct ModuleJump {
    int64_t atFrame;  // stereo frames after the start, at the mix rate
    int order;
};

// Puts the module where playing it from its start for `frames` stereo frames
// at `rate`, with `jump` made on its way (null: none), leaves it. Exact: a
// fresh player renders up to there and discards it, so what follows is the
// same samples as that straight play, at a cost of about a second per minute
// of music. The player's rounding depends on where each read starts and
// ends, so the discarding reads are `pieces` long, in order: the reads of
// the straight play to match (empty: reads of up to 512 frames). Otherwise
// the library's own seek to the row, then rendering within the row: close to
// a millisecond and quick enough for a live seek. Before the player is built
// (nobody has listened yet), only the order jump is kept.
void SeekModule(MusicModule* module, int64_t frames, const ModuleJump* jump, int rate, bool exact,
                const std::vector<int>& pieces = {});

// Adds `frames` stereo frames of the module, scaled by its volume, to `mix`.
// Builds the player on the first call.
void RenderModule(MusicModule* module, int32_t* mix, int frames, int rate);
