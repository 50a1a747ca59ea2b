// Where each seek key leads, on the whole run and inside ranges: never out
// of the range, Home at its first frame, a scene the range cuts starting at
// the range's first frame.
#include <gtest/gtest.h>

#include "app/seek_target.h"
#include "app/timeline.h"

namespace {

// Builds a command from a key kind and a chapter; the chapter only matters in these cases for
// kSeekChapter, so other keys take the default 0.
PlayerCommand Key(PlayerCommandKind kind, int chapter = 0) { return {kind, chapter}; }

// The arrow and Home keys shared by the cases below, each with no chapter.
const PlayerCommand kRight = Key(PlayerCommandKind::kSeekForward);
const PlayerCommand kLeft = Key(PlayerCommandKind::kSeekBack);
const PlayerCommand kHome = Key(PlayerCommandKind::kSeekHome);

} // namespace

// Each case asks SeekTargetInRange for the frame a key leads to, or -1 when it leads nowhere
// inside the range. For example, with --from 380 --to 418, scene 7 runs 349 to 383, so chapter 7
// gives 380, the range's first frame, rather than 349. Left at 385, inside scene 8's first second,
// would go back to scene 7's start and is cut to 380 as well.
TEST(SeekTargetInRange, KeysLeadToSceneStartsInsideTheRange)
{
    // The whole run's last frame, used as the range's end in the whole-run cases.
    constexpr int kLast = kDemoFrames - 1;
    // what labels a failure; shown is the frame on screen when the key is pressed; first and last
    // bound the range inclusively; expected is the target frame, or -1 for no seek.
    struct Case {
        const char* what;
        PlayerCommand key;
        int shown, first, last;
        int expected;
    } const cases[] = {
        // The whole run.
        {"Home", kHome, 300, 0, kLast, 0},
        {"Right in the intro", kRight, 20, 0, kLast, 139},
        {"Right in the last scene", kRight, 400, 0, kLast, -1},
        {"Left mid-scene", kLeft, 200, 0, kLast, 174},
        {"Left in a scene's first second", kLeft, 176, 0, kLast, 139},
        {"Left in the intro's first second", kLeft, 3, 0, kLast, 0},
        {"3", Key(PlayerCommandKind::kSeekChapter, 3), 20, 0, kLast, 209},
        {"0", Key(PlayerCommandKind::kSeekChapter, 0), 300, 0, kLast, 0},
        {"9", Key(PlayerCommandKind::kSeekChapter, 9), 300, 0, kLast, -1},
        {"period", Key(PlayerCommandKind::kStepForward), 138, 0, kLast, 139},
        {"comma", Key(PlayerCommandKind::kStepBack), 139, 0, kLast, 138},
        {"comma at the start", Key(PlayerCommandKind::kStepBack), 0, 0, kLast, -1},
        {"period at the end", Key(PlayerCommandKind::kStepForward), kLast, 0, kLast, -1},
        {"comma at a range's start", Key(PlayerCommandKind::kStepBack), 380, 380, 418, -1},
        {"period at a range's end", Key(PlayerCommandKind::kStepForward), 150, 139, 150, -1},
        // --from 380 --to 418: the end of scene 7 (349 to 383) and scene 8.
        {"Home in a range", kHome, 400, 380, 418, 380},
        {"3 before the range", Key(PlayerCommandKind::kSeekChapter, 3), 400, 380, 418, -1},
        {"0 before the range", Key(PlayerCommandKind::kSeekChapter, 0), 400, 380, 418, -1},
        {"7, the scene the range cuts", Key(PlayerCommandKind::kSeekChapter, 7), 400, 380, 418, 380},
        {"8", Key(PlayerCommandKind::kSeekChapter, 8), 381, 380, 418, 384},
        {"Right from the range's start", kRight, 381, 380, 418, 384},
        {"Left mid-scene in a range", kLeft, 400, 380, 418, 384},
        {"Left at the range's start", kLeft, 381, 380, 418, 380},
        {"Left in scene 8's first second", kLeft, 385, 380, 418, 380},
        {"Right at the end", kRight, 400, 380, 418, -1},
        // --from 139 --to 150: the first scene's start only.
        {"Right past the range", kRight, 145, 139, 150, -1},
        {"2 past the range", Key(PlayerCommandKind::kSeekChapter, 2), 145, 139, 150, -1},
        {"1 in the range", Key(PlayerCommandKind::kSeekChapter, 1), 145, 139, 150, 139},
        {"Left in a scene's first second, at the range's start", kLeft, 140, 139, 150, 139},
        // --from 100 --to 250: the intro's end, scene 1, part of scene 2 and 3.
        {"Right from the cut intro", kRight, 120, 100, 250, 139},
        {"Right into the cut scene 3", kRight, 190, 100, 250, 209},
        {"0, the cut intro", Key(PlayerCommandKind::kSeekChapter, 0), 200, 100, 250, 100},
        {"Left in scene 1's first second", kLeft, 140, 100, 250, 100},
        {"4, cut at the range's end", Key(PlayerCommandKind::kSeekChapter, 4), 200, 100, 250, 244},
        {"5 past the range", Key(PlayerCommandKind::kSeekChapter, 5), 200, 100, 250, -1},
    };
    for (const Case& c : cases) {
        // Every case runs through the same EXPECT_EQ, so this label is the only thing that tells
        // which case failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SeekTargetInRange(c.key, c.shown, c.first, c.last), c.expected);
    }
}
