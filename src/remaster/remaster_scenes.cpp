#include "remaster/remaster_scenes.h"

#include "state/render_state.h"

RemasterScenes::RemasterScenes(const SceneSet& scenes) : built(scenes), playing(scenes) {}

void RemasterScenes::Enter(int newChapter, int frameInScene, int fade)
{
    aside.Capture();
    const int position = newChapter - 1;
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
    playing.Animate(position);
    fadeLevel = fade;
    fadeStep = 0;
}

void RemasterScenes::Leave()
{
    playing.StepClock(chapter - 1);
    ++nextFrame;
    own.Capture();
    aside.Restore();
}
