// The demo driver's own state, shared by the scene loop and the intro (they
// count frames with the same counter and pace with the same player), and
// the steps both use after every frame.
#pragma once

#include <cstdint>
#include <functional>

#include "app/music.h"
#include "app/player_keys.h"

// Called after every presented frame; tests and tools watch the run here.
using FrameWatcher = std::function<void()>;

struct DriverState {
    int playlistPosition = 0;
    unsigned int frameCount = 0;  // frames shown of the current scene, or of the intro
    int switchCount = 0;          // scene changes made so far
    bool finished = false;        // set after the eighth scene's last frame
    MusicHandles music;
    FrameWatcher watcher;
    PlayerControls player;        // the timeline clock, pause, screenshots, seeks
};

// GXBeginDraw, PresentFrame, GXEndDraw, frame output, then the watcher.
void PresentDriverFrame(const DriverState& state);

// After frame `frame` (0 to 418 through the whole run) is presented: waits
// until the timeline reaches the next frame's time (player_clock.h says how
// that keeps the floor pace), answering the viewer's commands meanwhile.
void PaceFrame(DriverState& state, int frame);

// The exit key counts as pressed for any nonzero key state.
bool ExitKeyPressed();
