// The remaster's own copies of the eight scenes, played unseen to any frame.
// A frame is entered by putting the exact player's scene aside (everything
// its Start and motion keep in the render state), installing the copy as it
// is at that frame, and left by putting the exact player's scene back, so
// the two players never disturb each other. Going forward costs one motion
// step a frame; going back replays the scene from its start (under a
// millisecond: nothing is rendered).
#pragma once

#include "scenes/scene_copies.h"
#include "state/installed_scene.h"

class RemasterScenes {
public:
    // Copies the scenes as built, before any of them has played a frame.
    explicit RemasterScenes(const SceneSet& built);

    // Installs scene `chapter` (1 to 8) moved to its frame `frameInScene`
    // (0 to 34) with this fade level. Leave must follow before anything else
    // uses the render state.
    void Enter(int chapter, int frameInScene, int fade);
    void Leave();

private:
    SceneCopies built;
    SceneCopies playing;
    InstalledScene own;     // this player's scene between frames
    InstalledScene aside;   // the exact player's, while a frame is entered
    int chapter = 0;        // the chapter in `playing`, 0 for none yet
    int nextFrame = 0;      // the frame of it whose motion comes next
};
