/*
 * Swaps a privately played copy of the scenes into the render state around each rendered frame.
 * Enter first saves the exact player's state in `aside`. It then either replays the chapter from
 * the built copies or restores this player's own state, steps motion and clock up to the frame,
 * and may pose between this frame's motion and the next. Leave undoes the pose, makes the frame's
 * clock step, saves `own` and restores `aside`; calls must alternate.
 */
#include "remaster/remaster_scenes.h"

#include "state/render_state.h"

RemasterScenes::RemasterScenes(const SceneSet& scenes)
    : built(scenes), playing(scenes), movedA(scenes), movedB(scenes)
{
}

void RemasterScenes::Enter(int newChapter, int frameInScene, double fraction)
{
    aside.Capture();
    const int position = newChapter - 1;
    // Switching chapter or going back replays from the start. For example, after leaving frame 3
    // (nextFrame 4), entering frame 2 replays, while entering frame 5 runs only frame 4's steps.
    if (newChapter != chapter || frameInScene < nextFrame) {
        playing.ResetFrom(built, position);
        playing.Start(position);
        chapter = newChapter;
        nextFrame = 0;
    } else {
        own.Restore();
    }
    // A scene frame is its motion, the picture, then the clock's step.
    for (; nextFrame < frameInScene; ++nextFrame) {
        playing.Animate(position);
        playing.StepClock(position);
    }
    // The entered frame ends with its motion but not its clock step, which Leave makes.
    posed = fraction > 0;
    if (!posed) {
        playing.Animate(position);
        return;
    }
    PoseTowardsNext(fraction);
}

void RemasterScenes::PoseTowardsNext(double fraction)
{
    const int position = chapter - 1;
    MotionEnds ends;
    ends.fraction = fraction;
    ends.clockA = sceneClock;
    ends.shiftA = sceneShift;
    playing.Animate(position);
    movedA.ResetFrom(playing, position);
    ownMoved.Capture();
    playing.StepClock(position);
    ends.clockB = sceneClock;
    ends.shiftB = sceneShift;
    playing.Animate(position);
    movedB.ResetFrom(playing, position);
    // Back to this frame's motion, then posed from there.
    playing.ResetFrom(movedA, position);
    ownMoved.Restore();
    SceneCopies::WithThree(playing, movedA, movedB, position,
                           [&ends](auto& live, const auto& a, const auto& b) { PoseBetween(live, a, b, ends); });
}

void RemasterScenes::Leave()
{
    const int position = chapter - 1;
    if (posed) {
        playing.ResetFrom(movedA, position);
        ownMoved.Restore();
    }
    playing.StepClock(position);
    ++nextFrame;
    own.Capture();
    aside.Restore();
}
