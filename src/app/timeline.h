// The demo's one timeline: which frame is shown when, counted from the start
// of the music. The live player paces to it, the recorder stamps frames with
// it and seeking moves along it. Frames are numbered 0 to 418 through the
// whole run: 0 to 138 the intro, then the eight scenes of 35 frames each.
#pragma once

#include <cstdint>

#include "app/intro.h"
#include "scenes/scene_set.h"

constexpr int kSceneFloorMs = 218;  // a scene frame lasts at least this long
constexpr int kFadeFromFrame = 30;  // a scene's frames after this one are darkened
constexpr int kFadeIncrement = 60;  // the fade level's step per darkened frame

constexpr int kFirstSceneFrame = kIntroFrames;                              // 139
constexpr int kDemoFrames = kIntroFrames + kSceneCount * kFramesPerScene;  // 419

// The first frame of a chapter: 0 the intro, 1 to 8 the scenes.
constexpr int ChapterStartFrame(int chapter)
{
    return chapter == 0 ? 0 : kFirstSceneFrame + (chapter - 1) * kFramesPerScene;
}

// The chapter frame n belongs to: 0 the intro, 1 to 8 the scenes.
constexpr int ChapterOfFrame(int frame)
{
    return frame < kFirstSceneFrame ? 0 : 1 + (frame - kFirstSceneFrame) / kFramesPerScene;
}

// When frame n appears, in milliseconds from the start of the music; frame
// kDemoFrames is the end of the run (76191 ms). Each frame lasts its floor
// pace: 109 ms in the intro, 218 ms in the scenes.
constexpr int64_t FrameTimeMs(int frame)
{
    if (frame <= kFirstSceneFrame)
        return int64_t{kIntroFloorMs} * frame;
    return int64_t{kIntroFloorMs} * kFirstSceneFrame + int64_t{kSceneFloorMs} * (frame - kFirstSceneFrame);
}

// The fade level scene frame n is rendered with: the driver raises it by one
// step after each frame from a scene's 31st on, and a new scene starts at 0.
constexpr int FadeLevelOfFrame(int frame)
{
    const int inScene = frame < kFirstSceneFrame ? 0 : (frame - kFirstSceneFrame) % kFramesPerScene;
    return inScene > kFadeFromFrame ? kFadeIncrement * (inScene - kFadeFromFrame) : 0;
}

// A moment of the timeline: the frame shown then and how far the moment
// lies towards the next frame's time (0 <= fraction < 1). Past the last
// frame the last one goes on, as its scene would move on.
struct TimelinePoint {
    int frame = 0;
    double fraction = 0;
};

constexpr TimelinePoint TimelinePointAt(int64_t timeUs)
{
    const int64_t introEndUs = FrameTimeMs(kFirstSceneFrame) * 1000;
    int frame;
    if (timeUs < 0)
        return {};
    if (timeUs < introEndUs)
        frame = static_cast<int>(timeUs / (kIntroFloorMs * 1000));
    else
        frame = kFirstSceneFrame + static_cast<int>((timeUs - introEndUs) / (kSceneFloorMs * 1000));
    if (frame > kDemoFrames - 1)
        frame = kDemoFrames - 1;
    const int64_t lengthUs = frame < kFirstSceneFrame ? kIntroFloorMs * 1000 : kSceneFloorMs * 1000;
    const double fraction = static_cast<double>(timeUs - FrameTimeMs(frame) * 1000) / static_cast<double>(lengthUs);
    return {frame, fraction < 1 ? fraction : 0.999999};
}

// The fade at a moment between scene frame n and the next frame of the same
// scene (one more step past its last frame, as the fade would go on).
constexpr double FadeLevelBetween(int frame, double fraction)
{
    const int inScene = frame < kFirstSceneFrame ? 0 : (frame - kFirstSceneFrame) % kFramesPerScene;
    const auto level = [](int k) { return k > kFadeFromFrame ? kFadeIncrement * (k - kFadeFromFrame) : 0; };
    const double from = level(inScene), to = level(inScene + 1) < 255 ? level(inScene + 1) : 255;
    return from + (to - from) * fraction;
}

static_assert(FrameTimeMs(kDemoFrames) == 76191);
static_assert(TimelinePointAt(FrameTimeMs(200) * 1000).frame == 200 && TimelinePointAt(FrameTimeMs(200) * 1000 + 109000).fraction == 0.5);
static_assert(ChapterStartFrame(4) == 244 && ChapterOfFrame(243) == 3 && ChapterOfFrame(418) == 8);
static_assert(ChapterStartFrame(kSceneCount + 1) == kDemoFrames);
