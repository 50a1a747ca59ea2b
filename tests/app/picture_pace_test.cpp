// The remaster's pictures in time: files on a fixed grid from the start of
// the music, a played run at most one a refresh, counting the refreshes it
// could not fill.
#include <gtest/gtest.h>

#include "app/picture_pace.h"

TEST(PicturePace, FilesTakeEveryGridTimeOnceInOrder)
{
    PicturePace pace(60, true);
    // 1/60 s is 16666.67 us: grid times are rounded up to whole microseconds.
    struct Case {
        int64_t nowUs, nextUs;
        int number;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, 16667, 1}, Case{20000, 33334, 2}, Case{33334, 50000, 3},
                          Case{100000, 100000, 6}}) {
        const int64_t next = pace.NextUs(c.nowUs);
        EXPECT_EQ(next, c.nextUs) << c.nowUs;
        EXPECT_EQ(pace.Shown(next), c.number) << c.nowUs;
    }
    EXPECT_EQ(pace.Dropped(), 0);
    // After a loop back, the grid goes on from where the timeline now is.
    pace.Restart();
    EXPECT_EQ(pace.NextUs(50'249'000), 50'250'000);
    EXPECT_EQ(pace.Shown(50'250'000), 3015);
}

TEST(PicturePace, ARangeStartsWithItsFirstFramesExactTime)
{
    // Frame 300 comes at 50.249 s: its picture is the range's first, then
    // one every 1/60 s from there, each numbered by its nearest 1/60 s.
    PicturePace pace(60, true, 50'249'000);
    EXPECT_EQ(pace.NextUs(50'249'000), 50'249'000);
    EXPECT_EQ(pace.Shown(50'249'000), 3015);
    EXPECT_EQ(pace.NextUs(50'249'000), 50'265'667);
    EXPECT_EQ(pace.Shown(50'265'667), 3016);
}

TEST(PicturePace, PlayedRunsShowOneAPictureARefreshAndCountWhatTheyMiss)
{
    PicturePace pace(60, false);
    EXPECT_EQ(pace.NextUs(1000), 1000);
    pace.Shown(1000);
    // Quick pictures wait for the next refresh; late ones are shown now.
    EXPECT_EQ(pace.NextUs(5000), 1000 + 16666);
    pace.Shown(17666);
    EXPECT_EQ(pace.NextUs(70000), 70000);
    pace.Shown(70000);  // three refreshes went by without a picture: two dropped
    EXPECT_EQ(pace.Dropped(), 2);
    EXPECT_EQ(pace.Pictures(), 3);
    // A seek or a switch starts afresh and drops nothing.
    pace.Restart();
    EXPECT_EQ(pace.NextUs(10000), 10000);
    pace.Shown(10000);
    EXPECT_EQ(pace.Dropped(), 2);
}
