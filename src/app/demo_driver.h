// The demo driver: everything between window set-up and shutdown. Loads the
// data, builds the shade tables, the projection and all eight scenes, clears
// the display, starts the music, plays the intro and then the eight scenes,
// 35 frames each at one frame per 218 ms or slower, and stops the music.
// A plan may play part of the timeline, or loop it; every frame shown is the
// frame a straight run shows at that point.
#pragma once

#include <functional>
#include <memory>

struct SceneSet;

struct PlayPlan;

// Called after every presented frame; tests and tools watch the run here.
using FrameWatcher = std::function<void()>;

// Loads the data, builds the shade entries, the projection and the eight
// scenes, and starts the first: everything before the display is cleared.
std::unique_ptr<SceneSet> PrepareScenes();

// Returns after the plan's last frame (never, with a loop) or when the exit
// key is seen. The watcher, if any, runs after every presented frame.
void RunDemo(const FrameWatcher& watcher, const PlayPlan& plan);
