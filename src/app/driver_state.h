// The demo driver's own state, shared by the scene loop and the intro (they
// count frames with the same counter), and the two pacing steps both use.
#pragma once

#include <cstdint>
#include <functional>

#include "app/music.h"

// Called after every presented frame; tests and tools watch the run here.
using FrameWatcher = std::function<void()>;

struct DriverState {
    int playlistPosition = 0;
    unsigned int frameCount = 0;  // frames shown of the current scene, or of the intro
    int switchCount = 0;          // scene changes made so far
    bool finished = false;        // set after the eighth scene's last frame
    MusicHandles music;
    FrameWatcher watcher;
};

// GXBeginDraw, PresentFrame, GXEndDraw, frame output, then the watcher.
void PresentDriverFrame(const DriverState& state);

// Sleeps out what is left of floorMs since t0. The tick difference is taken
// unsigned, so a count that wraps between the reads still gives the right
// elapsed time; a frame that took floorMs or longer goes on at once.
void PaceFrame(uint32_t t0, uint32_t floorMs);

// The exit key counts as pressed for any nonzero key state.
bool ExitKeyPressed();
