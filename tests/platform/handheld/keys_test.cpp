/*
 * Checks how the exit key gets pressed on a headless start. It is pressed either after a frame
 * count from PlatformOptions, counted through FramePresented, or by a terminating signal, which
 * stays latched until the next start-up. Shutdown puts back the signal handlers found before
 * start-up, and an ignored hangup stays ignored. HoldExitSignals and ReleaseExitSignals nest, and
 * a second signal during a hold ends the process only at the last release.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
        options.frames.exitAfter = exitAfter;
        Start(options);
        for (int frame = 0; frame < 5; frame++) {
            // exitAfter frames must be presented first. With 0 the key is down before any frame;
            // with 3 it is down from the fourth check on.
            bool expectDown = frame >= exitAfter;
            EXPECT_EQ(KeyState(kExitKey) != 0, expectDown) << "exit after " << exitAfter << ", frame " << frame;
            // Only kExitKey itself is pressed, never the code next to it.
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
        // The second read shows that reading the key does not clear the latch.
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
    // The handler set before start-up must be the one a signal reaches after shutdown.
    auto previous = std::signal(SIGTERM, [](int) { seen = 1; });
    StartHeadless();
    PlatformShutdown();
    std::raise(SIGTERM);
    EXPECT_EQ(seen, 1);
    std::signal(SIGTERM, previous);
}

TEST_F(KeysTest, EveryTerminatingSignalPressesTheExitKey)
{
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        StartHeadless();
        std::raise(signal);
        EXPECT_NE(KeyState(kExitKey), 0) << strsignal(signal);
        EXPECT_EQ(ExitSignal(), signal);
        PlatformShutdown();
    }
}

TEST_F(KeysTest, IgnoredHangupStaysIgnored)
{
    // As under nohup: closing the terminal must not stop the run.
    auto previous = std::signal(SIGHUP, SIG_IGN);
    StartHeadless();
    std::raise(SIGHUP);
    EXPECT_EQ(KeyState(kExitKey), 0);
    PlatformShutdown();
    std::signal(SIGHUP, previous);
}

// A second signal normally ends the process at once; while temporary files
// are held it waits for the release, then ends it the default way.
TEST_F(KeysTest, SecondSignalWaitsForTheHoldsRelease)
{
    // EXPECT_EXIT runs each block in a child process. Two holds need two releases. The child must
    // print "files removed" last and die of SIGHUP, the second signal, at the second release,
    // before "still running" is printed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallExitSignals();
            HoldExitSignals();
            HoldExitSignals();
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            ReleaseExitSignals();
            std::fputs("files removed\n", stderr);
            ReleaseExitSignals();
            std::fputs("still running\n", stderr);
            std::exit(0);
        },
        testing::KilledBySignal(SIGHUP), "files removed\n$");
    // With no hold, the second SIGINT kills the child before exit(0) is reached.
    EXPECT_EXIT(
        {
            InstallExitSignals();
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}
