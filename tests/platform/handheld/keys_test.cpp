#include <gtest/gtest.h>

#include <csignal>

#include "platform/base/exit_latch.h"
#include "platform/handheld/keys.h"
#include "platform/output/frame_output.h"
#include "support/platform_fixtures.h"

using KeysTest = PlatformTest;

TEST_F(KeysTest, ExitKeyUpWithoutCause)
{
    StartHeadless();
    EXPECT_EQ(KeyState(kExitKey), 0);
    EXPECT_EQ(ExitSignal(), 0);
}

TEST_F(KeysTest, ExitAfterCountsPresentedFrames)
{
    for (int exitAfter : {0, 1, 3}) {
        PlatformOptions options;
        options.headless = true;
        options.exitAfter = exitAfter;
        Start(options);
        for (int frame = 0; frame < 5; frame++) {
            bool expectDown = frame >= exitAfter;
            EXPECT_EQ(KeyState(kExitKey) != 0, expectDown) << "exit after " << exitAfter << ", frame " << frame;
            EXPECT_EQ(KeyState(kExitKey + 1), 0);
            FramePresented();
        }
        PlatformShutdown();
    }
}

TEST_F(KeysTest, NoExitAfterMeansNeverByCount)
{
    StartHeadless();
    for (int frame = 0; frame < 500; frame++)
        FramePresented();
    EXPECT_EQ(KeyState(kExitKey), 0);
}

TEST_F(KeysTest, SignalsPressTheExitKeyUntilNextStartup)
{
    for (int signal : {SIGINT, SIGTERM}) {
        StartHeadless();
        std::raise(signal);
        EXPECT_NE(KeyState(kExitKey), 0) << signal;
        EXPECT_NE(KeyState(kExitKey), 0) << "latched, " << signal;
        EXPECT_EQ(ExitSignal(), signal);
        PlatformShutdown();
        StartHeadless();
        EXPECT_EQ(KeyState(kExitKey), 0);
        PlatformShutdown();
    }
}

TEST_F(KeysTest, ShutdownRestoresPreviousSignalHandlers)
{
    static volatile std::sig_atomic_t seen = 0;
    auto previous = std::signal(SIGTERM, [](int) { seen = 1; });
    StartHeadless();
    PlatformShutdown();
    std::raise(SIGTERM);
    EXPECT_EQ(seen, 1);
    std::signal(SIGTERM, previous);
}
