// The remaster's own copies of the eight scenes, played unseen to any frame.
// A frame is entered by putting the exact player's scene aside (everything
// its Start and motion keep in the render state), installing the copy as it
// is at that frame, and left by putting the exact player's scene back, so
// the two players never disturb each other. Going forward costs one motion
// step a frame; going back replays the scene from its start (under a
// millisecond: nothing is rendered). Between two frames, the scene's next
// motion is played on the side and the objects posed between the two
// (scene_pose.h); the copy goes on from its own frame as if it had not been.
#pragma once

#include "remaster/scene_pose.h"
#include "scenes/scene_copies.h"
#include "state/installed_scene.h"

class RemasterScenes {
public:
    // Copies the scenes as built, before any of them has played a frame.
    explicit RemasterScenes(const SceneSet& built);

    // Installs scene `chapter` (1 to 8) as it is `fraction` (0 <= fraction
    // < 1) of the way from its frame `frameInScene` (0 to 34) to the next;
    // past its last frame the scene moves on as if it went on playing.
    // Leave must follow before anything else uses the render state.
    void Enter(int chapter, int frameInScene, double fraction = 0);
    void Leave();

private:
    void PoseTowardsNext(double fraction);

    SceneCopies built;
    SceneCopies playing;
    SceneCopies movedA;  // the playing scene right after its frame's motion
    SceneCopies movedB;  // and after the next frame's, played on the side
    InstalledScene own;     // this player's scene between frames
    InstalledScene aside;   // the exact player's, while a frame is entered
    InstalledScene ownMoved;  // this player's, right after the frame's motion
    int chapter = 0;        // the chapter in `playing`, 0 for none yet
    int nextFrame = 0;      // the frame of it whose motion comes next
    bool posed = false;     // the entered frame is posed between two
};
