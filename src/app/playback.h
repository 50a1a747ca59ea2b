// Renders any frame of the run exactly as a straight run shows it. Frames
// depend on their history (render/render_history.h) and scenes on their own
// motion, so a frame out of order is reached by putting back the state of
// the nearest scene start before it and replaying the frames in between
// unseen. Replay costs well under a millisecond a frame.
#pragma once

#include <array>
#include <memory>

#include "app/play_plan.h"
#include "render/render_history.h"
#include "scenes/scene_copies.h"
#include "scenes/scene_set.h"

class Playback {
public:
    // Takes over just after the first scene's Start, before any frame is
    // rendered. With `seekable`, also frames before the last one rendered
    // can be reached.
    Playback(SceneSet& scenes, bool seekable);

    // Renders frame n (0 to 418) into the frame buffer. Without `seekable`,
    // n must not lie before a frame already rendered.
    void Render(int frame);

    // The straight run's step between two frames, made after frame n is
    // shown and paced: when n ends a scene and another follows, that scene
    // is started now. Returns the chapter started (2 to 8), or 0.
    int AfterFrame(int frame);

    // One step of getting ready for any seek, for the player's idle time:
    // replays the scene after the last scene start known, unseen, to learn
    // the next one, and leaves everything (frame buffer included) as it was.
    // About one scene's replay (15 ms). False once every start is known;
    // after that, any frame is at most one scene's replay away.
    bool WarmUp();

private:
    void Step();
    void StartScene(int chapter);
    void EnterChapter(int chapter);
    void RestoreChapter(int chapter);
    void RestoreBefore(int frame);

    SceneSet& scenes;
    const bool seekable;
    std::unique_ptr<SceneCopies> built;  // seekable only
    // The history at each scene's first frame, for the scenes reached so far
    // (seekable only).
    std::array<std::unique_ptr<RenderHistory>, kSceneCount> sceneStarts;
    std::array<bool, kSceneCount> captured{};
    std::array<bool, kSceneCount> played{};  // scene has run a Frame since it was built or reset
    int next = 0;             // the state in place is the one before this frame
    int installedChapter = 1; // the chapter whose scene Start installed last

    // The state in place while WarmUp runs ahead (seekable only).
    std::unique_ptr<RenderHistory> aside;
    std::unique_ptr<SceneCopies> asideScene;
    std::unique_ptr<uint16_t[]> asideFrame;
};
