// The demo driver: everything between window set-up and shutdown. Loads the
// data, builds the shade tables, the projection and all eight scenes, clears
// the display, starts the music, plays the intro and then the eight scenes,
// 35 frames each at one frame per 218 ms or slower, and stops the music.
#pragma once

#include "app/driver_state.h"

constexpr int kSceneFloorMs = 218;      // a scene frame lasts at least this long
constexpr int kFadeFromFrame = 30;      // frames after this one are darkened
constexpr int kFadeIncrement = 60;
constexpr int kOrderJumpAtSwitch = 3;   // the scene change that starts Scene4

// Returns after the eighth scene's last frame or when the exit key is seen.
// The watcher, if any, runs after every presented frame.
void RunDemo(const FrameWatcher& watcher = {});
