/*
 * Maps a seek or step command to a target frame using the timeline's chapter starts. Each target
 * is kept inside the run's range, so a scene the range cuts starts at firstFrame.
 */
#include "app/seek_target.h"

#include <algorithm>

#include "app/timeline.h"

namespace {

// Back within a scene's first second goes to the scene before.
constexpr int64_t kBackToPreviousWithinMs = 1000;

// Where a chapter starts within the range; -1 when none of it is inside.
int ChapterStartWithin(int chapter, int firstFrame, int lastFrame)
{
    if (chapter < 0 || chapter > kSceneCount)
        return -1;
    const int start = ChapterStartFrame(chapter);
    // The last chapter has no next start to end it, so it runs to the final demo frame.
    const int end = chapter < kSceneCount ? ChapterStartFrame(chapter + 1) - 1 : kDemoFrames - 1;
    if (end < firstFrame || start > lastFrame)
        return -1;
    // A range that begins inside the chapter yields its own first frame, so chapter 2 (from 174)
    // with a range from 180 gives 180.
    return std::max(start, firstFrame);
}

} // namespace

int SeekTargetInRange(const PlayerCommand& command, int shown, int firstFrame, int lastFrame)
{
    const int chapter = ChapterOfFrame(shown);
    switch (command.kind) {
    case PlayerCommandKind::kSeekForward:
        return chapter < kSceneCount ? ChapterStartWithin(chapter + 1, firstFrame, lastFrame) : -1;
    case PlayerCommandKind::kSeekBack: {
        const int start = std::max(ChapterStartFrame(chapter), firstFrame);
        // Measured from the scene start as clipped by the range. At frame 176, two frames into
        // scene 2 (which starts at 174), 436 ms have passed, so back leads to scene 1 at 139.
        const bool justBegun = FrameTimeMs(shown) - FrameTimeMs(start) < kBackToPreviousWithinMs;
        return justBegun && chapter > 0 ? std::max(ChapterStartFrame(chapter - 1), firstFrame) : start;
    }
    case PlayerCommandKind::kSeekHome:
        return firstFrame;
    case PlayerCommandKind::kSeekChapter:
        return ChapterStartWithin(command.chapter, firstFrame, lastFrame);
    case PlayerCommandKind::kStepForward:
        // Steps return -1 at either edge of the range rather than wrapping.
        return shown < lastFrame ? shown + 1 : -1;
    case PlayerCommandKind::kStepBack:
        return shown > firstFrame ? shown - 1 : -1;
    default:
        return -1;
    }
}
