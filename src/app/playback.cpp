#include "app/playback.h"

#include <algorithm>

#include "app/timeline.h"
#include "app/intro.h"
#include "state/render_state.h"

namespace {

int SceneFrameIndex(int frame) { return (frame - kFirstSceneFrame) % kFramesPerScene; }

} // namespace

Playback::Playback(SceneSet& scenes, bool seekable) : scenes(scenes), seekable(seekable)
{
    if (!seekable)
        return;
    built = std::make_unique<SceneCopies>(scenes);
    asideScene = std::make_unique<SceneCopies>(scenes);
    aside = std::make_unique<RenderHistory>();
    asideFrame = std::unique_ptr<uint16_t[]>(new uint16_t[kFramePixels]);
    for (auto& start : sceneStarts)
        start = std::make_unique<RenderHistory>();
    // Nothing has been rendered: the state in place is the first scene's start.
    sceneStarts[0]->Capture();
    captured[0] = true;
}

bool Playback::WarmUp()
{
    if (!seekable || captured[kSceneCount - 1])
        return false;
    int chapter = 1;
    while (chapter < kSceneCount && captured[chapter])
        ++chapter;

    const int liveNext = next, liveChapter = installedChapter;
    const bool livePlayed = played[liveChapter - 1];
    aside->Capture();
    asideScene->Keep(scenes, liveChapter - 1);
    std::copy_n(framebuffer, kFramePixels, asideFrame.get());

    RestoreChapter(chapter);
    next = ChapterStartFrame(chapter);
    while (next < ChapterStartFrame(chapter + 1))
        Step();
    fadeLevel = 0;
    EnterChapter(chapter + 1);

    // Start installs the live scene's fixed terms again; its motion, the
    // history and the picture are then put back as they were.
    scenes.playlist[liveChapter - 1]->Start();
    asideScene->Reset(scenes, liveChapter - 1);
    played[liveChapter - 1] = livePlayed;
    aside->Restore();
    std::copy_n(asideFrame.get(), kFramePixels, framebuffer);
    next = liveNext;
    installedChapter = liveChapter;
    return !captured[kSceneCount - 1];
}

void Playback::Render(int frame)
{
    // Without copies only forward is possible: replay up to the frame.
    if (seekable && frame != next)
        RestoreBefore(frame);
    while (next < frame)
        Step();
    Step();
}

int Playback::AfterFrame(int frame)
{
    // The fade goes up after the frame, as the straight run counts it; the
    // last scene keeps its final raise, with nothing rendered at it.
    if (frame >= kFirstSceneFrame && SceneFrameIndex(frame) + 1 > kFadeFromFrame)
        fadeLevel += kFadeIncrement;
    const int following = frame + 1;
    if (following != next || following <= kFirstSceneFrame || following >= kDemoFrames ||
        SceneFrameIndex(following) != 0)
        return 0;
    fadeLevel = 0;
    EnterChapter(ChapterOfFrame(following));
    return ChapterOfFrame(following);
}

void Playback::Step()
{
    const int frame = next++;
    if (frame < kFirstSceneFrame) {
        ComposeIntroFrameAt(frame);
        return;
    }
    const int chapter = ChapterOfFrame(frame);
    const int inScene = SceneFrameIndex(frame);
    if (inScene == 0)
        EnterChapter(chapter);
    fadeLevel = FadeLevelOfFrame(frame);
    played[chapter - 1] = true;
    scenes.playlist[chapter - 1]->Frame();
}

// Starts `chapter`'s scene as it was built.
void Playback::StartScene(int chapter)
{
    const int position = chapter - 1;
    if (played[position]) {
        built->Reset(scenes, position);
        played[position] = false;
    }
    scenes.playlist[position]->Start();
    installedChapter = chapter;
}

void Playback::EnterChapter(int chapter)
{
    const int position = chapter - 1;
    if (installedChapter != chapter)
        StartScene(chapter);
    if (seekable && !captured[position]) {
        fadeLevel = 0;
        sceneStarts[position]->Capture();
        captured[position] = true;
    }
}

// Puts back the state before `chapter`'s first frame, from its copy.
void Playback::RestoreChapter(int chapter)
{
    const int position = chapter - 1;
    if (played[position] || installedChapter != chapter)
        StartScene(chapter);
    sceneStarts[position]->Restore();
}

// Leaves `next` where replaying towards `frame` is shortest: at the latest
// scene start at or before it whose history is known (put back), or where it
// is when that is closer.
void Playback::RestoreBefore(int frame)
{
    if (frame < kFirstSceneFrame) {
        // Intro frames are composed from nothing; the scenes after them
        // start from the first scene's start.
        RestoreChapter(1);
        next = frame;
        return;
    }
    int chapter = ChapterOfFrame(frame);
    while (!captured[chapter - 1])
        --chapter;
    const int start = ChapterStartFrame(chapter);
    if (next >= start && next <= frame)
        return;
    RestoreChapter(chapter);
    next = start;
}
