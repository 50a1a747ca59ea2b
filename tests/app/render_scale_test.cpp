// A played remaster renders smaller while its pictures take longer than
// the screen's refresh, and comes back to full size once they have room.
#include <gtest/gtest.h>

#include "app/render_scale.h"

namespace {

// Feeds `count` pictures of `renderMs` against a 60 a second screen;
// returns how many times the scale changed.
int Feed(RenderScale& scale, double renderMs, int count)
{
    int changes = 0;
    for (int i = 0; i < count; ++i)
        changes += scale.Note(renderMs, 1000.0 / 60) ? 1 : 0;
    return changes;
}

} // namespace

TEST(RenderScale, StepsDownWhileLateAndBackUpWithRoomToSpare)
{
    RenderScale scale;
    // On time: stays whole.
    EXPECT_EQ(Feed(scale, 10, 300), 0);
    EXPECT_EQ(scale.Scale(), 1.0);
    // One slow picture among quick ones moves nothing.
    Feed(scale, 60, 1);
    Feed(scale, 10, 20);
    EXPECT_EQ(scale.Scale(), 1.0);
    // Late for good: one step at a time, each judged on pictures at the new
    // size, down to the smallest and no further.
    EXPECT_EQ(Feed(scale, 40, 5), 0);
    EXPECT_EQ(Feed(scale, 40, 200), RenderScale::kStepCount - 1);
    EXPECT_EQ(scale.Scale(), RenderScale::kSteps[RenderScale::kStepCount - 1]);
    EXPECT_EQ(scale.Smallest(), scale.Scale());
    // Between late and roomy: stays where it is.
    EXPECT_EQ(Feed(scale, 10, 500), 0);
    // Roomy for long enough: back up a step each time, up to whole.
    EXPECT_EQ(Feed(scale, 2, 119 + RenderScale::kStepCount * 130), RenderScale::kStepCount - 1);
    EXPECT_EQ(scale.Scale(), 1.0);
    EXPECT_EQ(scale.Smallest(), RenderScale::kSteps[RenderScale::kStepCount - 1]);
}
