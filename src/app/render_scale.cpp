#include "app/render_scale.h"

#include <algorithm>

namespace {

// A change is judged on this many pictures at the new size first.
constexpr int kSettlePictures = 8;
// Late: the smoothed render time takes more than this share of a refresh
// (showing the picture needs the rest).
constexpr double kLateShare = 0.85;
// ...for this many pictures in a row, so one slow picture (a page fault, a
// scene's first frame) changes nothing.
constexpr int kLatePictures = 6;
// Roomy: a picture at the next larger size (about twice the pixels, 1 / 0.75^2
// = 1.8) would still fit in this share; it must hold this long in a row.
constexpr double kRoomyShare = 0.4;
constexpr int kRoomyPictures = 120;

} // namespace

bool RenderScale::Note(double renderMs, double intervalMs)
{
    // A quarter of each new time is taken up.
    average = pictures == 0 ? renderMs : average + (renderMs - average) / 4;
    ++pictures;
    if (pictures < kSettlePictures)
        return false;
    late = average > kLateShare * intervalMs ? late + 1 : 0;
    if (late >= kLatePictures && step + 1 < kStepCount) {
        ++step;
        deepest = std::max(deepest, step);
        pictures = 0;
        roomy = 0;
        late = 0;
        return true;
    }
    roomy = average < kRoomyShare * intervalMs ? roomy + 1 : 0;
    if (roomy >= kRoomyPictures && step > 0) {
        --step;
        pictures = 0;
        roomy = 0;
        return true;
    }
    return false;
}
