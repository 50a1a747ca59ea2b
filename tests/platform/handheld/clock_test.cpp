/*
 * Checks the virtual clock of a headless start. SleepMs and AdvanceVirtualTime move TickCount
 * forward without waiting, and reads alone never move it. The count wraps as a 32-bit unsigned
 * value, and each start-up returns it to 0.
 */
#include <gtest/gtest.h>

#include "platform/handheld/clock.h"
#include "support/platform_fixtures.h"

using ClockTest = PlatformTest;

TEST_F(ClockTest, HeadlessSleepAdvancesVirtualTimeAtOnce)
{
    StartHeadless();
    ASSERT_TRUE(ClockIsVirtual());
    EXPECT_EQ(TickCount(), 0u);
    EXPECT_EQ(TickCount(), 0u);  // nothing passes between reads
    SleepMs(109);
    EXPECT_EQ(TickCount(), 109u);
    SleepMs(0);
    AdvanceVirtualTime(300);
    SleepMs(218);
    // 109 + 0 + 300 + 218 = 627.
    EXPECT_EQ(TickCount(), 627u);
}

TEST_F(ClockTest, TickCountWrapsAsUnsigned32Bit)
{
    StartHeadless();
    SetVirtualTime(0xFFFFFFF0u);
    uint32_t t0 = TickCount();
    SleepMs(40);
    uint32_t t1 = TickCount();
    // 0xFFFFFFF0 + 40 wraps past 2^32 to 0x18, yet the unsigned difference t1 - t0 is still 40.
    EXPECT_EQ(t1, 0x18u);
    EXPECT_EQ(static_cast<uint32_t>(t1 - t0), 40u);
}

TEST_F(ClockTest, StartupResetsVirtualTime)
{
    StartHeadless();
    SleepMs(5000);
    PlatformShutdown();
    StartHeadless();
    EXPECT_EQ(TickCount(), 0u);
}
