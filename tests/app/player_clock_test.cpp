// The player's clock on the headless backend's virtual clock, where time
// moves only by waiting and by what a test advances it by.
#include <gtest/gtest.h>

#include "app/player_clock.h"
#include "app/command_answers.h"
#include "app/timeline.h"
#include "platform/base/exit_latch.h"
#include "platform/base/player_commands.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/sound_mixer.h"
#include "support/platform_fixtures.h"

namespace {

class PlayerClockTest : public PlatformTest {
protected:
    void SetUp() override
    {
        StartHeadless();
        SetVirtualTime(5000);
        clock_.Start();
    }
    PlayerClock clock_;
};

} // namespace

TEST_F(PlayerClockTest, WaitsLandOnTheDeadlinesExactly)
{
    EXPECT_EQ(clock_.FollowedSource(), PlayerClock::Source::kBackend) << "no audio device headless";
    EXPECT_EQ(clock_.NowUs(), 0);
    for (int frame = 1; frame <= 141; frame += 35) {
        EXPECT_EQ(clock_.WaitUntil(FrameTimeMs(frame)), PlayerClock::WaitEnd::kReached);
        EXPECT_EQ(clock_.NowUs(), FrameTimeMs(frame) * 1000) << frame;
        EXPECT_EQ(ClockNow(), 5000 + FrameTimeMs(frame)) << "the virtual clock moved by exactly that";
    }
    // A deadline already passed costs nothing.
    const uint32_t before = ClockNow();
    EXPECT_EQ(clock_.WaitUntil(FrameTimeMs(2)), PlayerClock::WaitEnd::kReached);
    EXPECT_EQ(ClockNow(), before);
}

// A picture's time on the run is where the followed clock stands when the
// timeline reaches it: the virtual clock's own advance since Start, which a
// seek back or a loop (a new anchor) never turns back.
TEST_F(PlayerClockTest, RunTimeIsTheClocksAdvanceAndOnlyGrows)
{
    EXPECT_EQ(clock_.RunUsAt(0), 0);
    ASSERT_EQ(clock_.WaitUntil(FrameTimeMs(10)), PlayerClock::WaitEnd::kReached);
    EXPECT_EQ(clock_.RunUsAt(FrameTimeMs(10) * 1000), int64_t{ClockNow() - 5000} * 1000);
    EXPECT_EQ(clock_.RunUsAt(FrameTimeMs(11) * 1000), FrameTimeMs(11) * 1000) << "one frame ahead";
    clock_.Anchor(0);  // a loop back to the start
    EXPECT_EQ(clock_.RunUsAt(0), FrameTimeMs(10) * 1000);
    EXPECT_EQ(clock_.RunUsAt(16'667), FrameTimeMs(10) * 1000 + 16'667) << "any time, not only frames'";
}

TEST_F(PlayerClockTest, PauseFreezesTheTimelineAndTheMusic)
{
    clock_.WaitUntil(500);
    clock_.SetPaused(true);
    EXPECT_TRUE(clock_.Paused());
    EXPECT_TRUE(SoundMixPaused()) << "the music stops at the same instant";
    AdvanceVirtualTime(3000);
    EXPECT_EQ(clock_.NowUs(), 500000);
    // Paused, a wait ends only for a command or an exit.
    PushPlayerCommand({PlayerCommandKind::kScreenshot, 0});
    EXPECT_EQ(clock_.WaitUntil(600), PlayerClock::WaitEnd::kCommand);
    ClearPlayerCommands();
    clock_.SetPaused(false);
    EXPECT_FALSE(SoundMixPaused());
    EXPECT_EQ(clock_.NowUs(), 500000) << "resumed where it stopped";
    AdvanceVirtualTime(40);
    EXPECT_EQ(clock_.NowUs(), 540000);
}

TEST_F(PlayerClockTest, FarBehindReanchorsLateGoesOnAtOnce)
{
    AdvanceVirtualTime(300);
    EXPECT_EQ(clock_.WaitUntil(109), PlayerClock::WaitEnd::kReached);
    EXPECT_EQ(clock_.NowUs(), 300000) << "late, but not far: the timeline keeps its time";
    EXPECT_EQ(clock_.Reanchors(), 0);
    AdvanceVirtualTime(PlayerClock::kFarBehindMs + 1);
    EXPECT_EQ(clock_.WaitUntil(218), PlayerClock::WaitEnd::kReached);
    EXPECT_EQ(clock_.NowUs(), 218000) << "far behind: the timeline goes on from the frame it is at";
    EXPECT_EQ(clock_.Reanchors(), 1);
}

TEST_F(PlayerClockTest, AnchorMovesTheTimelinePausedOrNot)
{
    clock_.Anchor(FrameTimeMs(244));
    EXPECT_EQ(clock_.NowUs(), FrameTimeMs(244) * 1000);
    clock_.SetPaused(true);
    clock_.Anchor(FrameTimeMs(139));
    AdvanceVirtualTime(100);
    EXPECT_EQ(clock_.NowUs(), FrameTimeMs(139) * 1000) << "a paused seek stays paused";
}

TEST_F(PlayerClockTest, WaitsEndAtACommandButAVirtualOneOutlastsAnExit)
{
    PushPlayerCommand({PlayerCommandKind::kSeekForward, 0});
    EXPECT_EQ(clock_.WaitUntil(10000), PlayerClock::WaitEnd::kCommand);
    EXPECT_EQ(ClockNow(), 5000u) << "no time passed";
    ClearPlayerCommands();
    // --exit-after ends a recorded run after its last frame's whole time.
    RequestExit();
    EXPECT_EQ(clock_.WaitUntil(218), PlayerClock::WaitEnd::kReached);
    EXPECT_EQ(ClockNow(), 5218u);
}

// The keys the player answers itself; seeks wait for a driver that takes them.
TEST_F(PlayerClockTest, CommandsArePausesScreenshotsAndSeeksForTheDriver)
{
    for (bool takesSeeks : {false, true}) {
        PlayerControls player;
        player.takesSeeks = takesSeeks;
        player.clock.Start();
        PushPlayerCommand({PlayerCommandKind::kTogglePause, 0});
        PushPlayerCommand({PlayerCommandKind::kSeekChapter, 4});
        PushPlayerCommand({PlayerCommandKind::kTogglePause, 0});
        PushPlayerCommand({PlayerCommandKind::kTogglePause, 0});
        EXPECT_EQ(AnswerPlayerCommands(player, 7), takesSeeks);
        EXPECT_TRUE(player.clock.Paused()) << "three presses";
        EXPECT_FALSE(PlayerCommandWaiting());
        ASSERT_EQ(player.seeks.size(), takesSeeks ? 1u : 0u);
        if (takesSeeks) {
            EXPECT_EQ(player.seeks[0].chapter, 4);
        }
        player.clock.SetPaused(false);
    }
    // The wait after a frame returns early for a seek only when one is taken.
    PlayerControls player;
    player.takesSeeks = true;
    player.clock.Start();
    PushPlayerCommand({PlayerCommandKind::kSeekHome, 0});
    const uint32_t before = ClockNow();
    WaitForNextFrame(player, 0);
    EXPECT_EQ(ClockNow(), before) << "a seek is answered at once";
    EXPECT_EQ(player.seeks.size(), 1u);
    player.takesSeeks = false;
    player.seeks.clear();
    PushPlayerCommand({PlayerCommandKind::kSeekHome, 0});
    WaitForNextFrame(player, 0);
    EXPECT_EQ(ClockNow(), before + 109) << "nobody takes seeks: the frame keeps its time";
}
