// The real window path, under SDL's offscreen video and dummy audio drivers.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <new>

#include "platform/backend/sdl_audio.h"
#include "platform/base/exit_latch.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/keys.h"
#include "platform/handheld/shell.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/output/frame_output.h"
#include "platform/output/sound_capture.h"
#include "support/binary_runner.h"
#include "support/platform_fixtures.h"

namespace {

// Sets the SDL drivers before each test, overwriting any the caller set, so windows and audio open
// without a screen or sound card.
class WindowTest : public PlatformTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // The start-up calls the program makes, returning the main window.
    WindowHandle OpenLikeTheDemo()
    {
        // After this sequence a run without options.window is full-screen desktop, and
        // ShellFullScreen(main, 21) returns it to a window, as the tests below check.
        GXOpenDisplay(nullptr, kGXFullScreen);
        GXOpenInput();
        WindowClass windowClass;
        windowClass.className = "velmora";
        ShellRegisterClass(windowClass);
        WindowHandle main = ShellCreateWindow(8, "velmora", "velmora", 0x10000000, 0, 0, 240, 320, nullptr,
                                              nullptr, nullptr, nullptr);
        ShellFullScreen(main, 42);
        ShellShowWindow(ShellFindWindow("HHTaskBar", nullptr), 0);
        ShellShowWindow(main, 1);
        ShellUpdateWindow(main);
        return main;
    }
};

// SDL window ids start at 1; this checks ids 1 to 15 for the title and gives nullptr when none
// matches.
SDL_Window* FindVelmoraWindow()
{
    for (Uint32 id = 1; id < 16; id++) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && std::string(SDL_GetWindowTitle(window)) == "velmora")
            return window;
    }
    return nullptr;
}

} // namespace

TEST_F(WindowTest, WindowAtScaleShowsFramesUntilExitAfter)
{
    PlatformOptions options;
    options.window = true;
    options.windowScale = 2;
    // With exitAfter 3 the exit key goes down after the third presented frame, so the loop's cap
    // of 10 only stops a run where that never happens.
    options.frames.exitAfter = 3;
    Start(options);
    // A window run uses the real clock, unlike a failed start-up, which stays virtual.
    EXPECT_FALSE(ClockIsVirtual());
    WindowHandle main = OpenLikeTheDemo();
    ASSERT_NE(main, nullptr);

    SDL_Window* window = FindVelmoraWindow();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 640) << "the 320 x 176 picture at 2x";
    EXPECT_EQ(height, 352);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "a window run ignores the switch";
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);

    int frames = 0;
    while (KeyState(kExitKey) == 0 && frames < 10) {
        uint8_t* draw = GXBeginDraw();
        // Writes the frame counter into one byte of the buffer so each presented frame differs
        // from the last.
        draw[18562] = static_cast<uint8_t>(frames);
        GXEndDraw();
        FramePresented();
        SleepMs(5);
        frames++;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(PresentedFrameCount(), 3);
    ShellFullScreen(main, 21);
}

TEST_F(WindowTest, FullScreenSwitchAndSdlEventsReachTheExitKey)
{
    PlatformOptions options;
    Start(options);
    WindowHandle main = OpenLikeTheDemo();
    SDL_Window* window = FindVelmoraWindow();
    ASSERT_NE(window, nullptr);
    // Default options mean a window run without the window option, which opens full-screen
    // desktop.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ShellFullScreen(main, 21);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(KeyState(kExitKey), 0);

    // An Escape tap between two polls still counts.
    SDL_Event escape = {};
    // Down and up are both queued before any poll, so a pressed exit key shows that a tap is
    // latched rather than read as the current state.
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    escape.type = SDL_KEYUP;
    SDL_PushEvent(&escape);
    EXPECT_NE(KeyState(kExitKey), 0);
    // The exit came from a key, so no signal is recorded.
    EXPECT_EQ(ExitSignal(), 0);
}

TEST_F(WindowTest, ClosingTheWindowPressesTheExitKey)
{
    Start(PlatformOptions());
    OpenLikeTheDemo();
    EXPECT_EQ(KeyState(kExitKey), 0);
    SDL_Event quit = {};
    // SDL posts SDL_QUIT when the window is closed; it must press the exit key the program already
    // watches.
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_NE(KeyState(kExitKey), 0);
}

TEST_F(WindowTest, SoundPlaysThroughTheDummyDevice)
{
    Start(PlatformOptions());
    ScratchDir scratch;
    WriteBytes(scratch / "song.xm", TinyXm(10));
    std::vector<std::string> calls;
    // The log records calls while set; the expected count of seven matches the FSOUND_ and FMUSIC_
    // calls made before it is cleared.
    SetSoundCallLog(&calls);
    FSOUND_SetMixer(8);
    FSOUND_Init(22050, 16, 0);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "an audio device is open";
    MusicModule* song = FMUSIC_LoadSong((scratch / "song.xm").c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    FMUSIC_SetOrder(song, 7);
    EXPECT_EQ(SongOrderPosition(song), 7);
    FMUSIC_FreeSong(song);
    FSOUND_Close();
    // Closing the sound system must release SDL's audio subsystem as well as the device.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SetSoundCallLog(nullptr);
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(SoundMixRate(), 48000) << "the device's rate, whatever the program asks";
}

// The device's clock: it counts what the device asked for since it was
// started, moving with real time, and stands still while the music is paused.
TEST_F(WindowTest, TheDevicesPlayedClockFollowsTheDeviceAndPauses)
{
    Start(PlatformOptions());
    FSOUND_Init(22050, 16, 0);
    // PlayedMicroseconds gives a reading only once this succeeds; the wait covers the device not
    // having asked for data yet.
    ASSERT_TRUE(StartPlayedClock());
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    };
    int64_t first = 0;
    ASSERT_TRUE(WaitFor([&] { return PlayedMicroseconds(&first) && first >= 0; }, 2));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int64_t later = 0;
    ASSERT_TRUE(PlayedMicroseconds(&later));
    // The dummy device asks on SDL's timer: within a few buffers of real time.
    EXPECT_NEAR(later - first, since(start), 60000);

    PauseSoundMix(true);
    // Readings are only compared after this, because the buffer already handed to the device still
    // counts as played.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the buffer under way plays out
    int64_t held = 0;
    ASSERT_TRUE(PlayedMicroseconds(&held));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t stillHeld = 0;
    ASSERT_TRUE(PlayedMicroseconds(&stillHeld)) << "a paused device still counts as playing";
    EXPECT_EQ(stillHeld, held);
    PauseSoundMix(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t resumed = 0;
    ASSERT_TRUE(PlayedMicroseconds(&resumed));
    // After 200 ms of play at least 100 ms must be counted, leaving room for the device to
    // restart.
    EXPECT_GT(resumed, held + 100000);
    FSOUND_Close();
    EXPECT_FALSE(PlayedMicroseconds(&resumed)) << "no device, no clock";
}

// The device's callback must never pay for building a module's player, so
// with a device open it is built before the song can play.
TEST_F(WindowTest, WithADeviceTheSongsPlayerIsBuiltBeforeItPlays)
{
    Start(PlatformOptions());
    ScratchDir scratch;
    WriteBytes(scratch / "song.xm", TinyXm(10));
    // Both orders matter: a song loaded before the device opens must get its player when the
    // device opens, one loaded later at load time, and each is checked before any play call.
    for (bool loadedFirst : {false, true}) {
        SCOPED_TRACE(loadedFirst ? "loaded before the device opened" : "loaded with the device open");
        MusicModule* song = loadedFirst ? FMUSIC_LoadSong((scratch / "song.xm").c_str()) : nullptr;
        FSOUND_Init(22050, 16, 0);
        ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "an audio device is open";
        if (!loadedFirst)
            song = FMUSIC_LoadSong((scratch / "song.xm").c_str());
        ASSERT_NE(song, nullptr);
        EXPECT_TRUE(SongPlayerBuilt(song));
        FMUSIC_FreeSong(song);
        FSOUND_Close();
    }
}

// A driver the user names is a display named: failing to start it is not
// the absence of a display.
TEST(WindowFailure, NoDisplayIsReportedNotFatal)
{
    // An unknown driver name is the user's request failing, so start-up reports the display as
    // unreachable rather than absent.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    PlatformOptions options;
    EXPECT_EQ(PlatformStartup(options), PlatformStartupResult::kDisplayUnreachable);
    EXPECT_NE(PlatformError().find("display"), std::string::npos) << PlatformError();
    EXPECT_TRUE(ClockIsVirtual()) << "a failed start-up leaves the headless defaults";
    PlatformShutdown();
    // Cleared so later tests in the process do not inherit the bad driver.
    unsetenv("SDL_VIDEODRIVER");
}

TEST(WindowFailure, DriversThatShowNothingCountAsNoDisplayUnlessAskedFor)
{
    // Without any display SDL falls back on its offscreen driver; a run
    // there would play to no one.
    unsetenv("SDL_VIDEODRIVER");
    // Both display variables are cleared so SDL can find no display; afterwards only non-empty
    // values are put back, so one set but empty stays unset.
    const char* saved[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::string values[2];
    for (int i = 0; i < 2; i++) {
        const char* value = std::getenv(saved[i]);
        values[i] = value ? value : "";
        unsetenv(saved[i]);
    }
    PlatformOptions options;
    options.window = true;
    const PlatformStartupResult result = PlatformStartup(options);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    PlatformShutdown();
    for (int i = 0; i < 2; i++)
        if (!values[i].empty())
            setenv(saved[i], values[i].c_str(), 1);
    // A machine where SDL still reaches a real driver cannot show the fallback, so the test is
    // skipped there.
    if (result == PlatformStartupResult::kOk && driver != "offscreen" && driver != "dummy")
        GTEST_SKIP() << "a real display is reachable here through " << driver;
    EXPECT_EQ(result, PlatformStartupResult::kNoDisplay) << "SDL driver " << driver;

    // Named by the user, the offscreen driver is theirs to have.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The same run with offscreen named explicitly must start.
    EXPECT_EQ(PlatformStartup(options), PlatformStartupResult::kOk) << PlatformError();
    PlatformShutdown();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(WindowFailure, HeadlessAndMutedRunsOpenNoSdl)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A headless run opens no video at all; a window run opens video, but mute keeps audio closed;
    // shutdown must release video either way.
    for (bool headless : {true, false}) {
        PlatformOptions options;
        options.headless = headless;
        options.mute = true;
        ASSERT_EQ(PlatformStartup(options), PlatformStartupResult::kOk);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, !headless);
        FSOUND_Init(22050, 16, 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        FSOUND_Close();
        PlatformShutdown();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

TEST(WindowSignals, SignalsStayOursWithSdlRunningAndAreRestoredAfter)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL would install its own handlers over default ones.
    auto previous = std::signal(SIGINT, SIG_DFL);
    PlatformOptions options;
    options.window = true;
    ASSERT_EQ(PlatformStartup(options), PlatformStartupResult::kOk) << PlatformError();
    std::raise(SIGINT);
    EXPECT_NE(KeyState(kExitKey), 0);
    EXPECT_EQ(ExitSignal(), SIGINT);
    PlatformShutdown();
    struct sigaction current = {};
    sigaction(SIGINT, nullptr, &current);
    // Shutdown must put back the handler that was there before start-up.
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    std::signal(SIGINT, previous);
}

namespace {

// Atomic because the audio thread increments it while the test thread reads it.
std::atomic<int> throwingMixes{0};

void MixThatRunsOutOfMemory(int16_t*, int)
{
    throwingMixes++;
    throw std::bad_alloc();
}

} // namespace

// Memory running out while SDL's audio thread mixes must not end the
// program there (an exception leaving that thread would): the device plays
// silence and says so once, however often it happens.
TEST(SdlAudio, OutOfMemoryWhileMixingIsSilenceAndOneWarning)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Captures stderr so the warning text and its single appearance can be checked.
    testing::internal::CaptureStderr();
    {
        SdlAudioDevice device;
        // The loop waits at most 200 times 10 ms for three mixes; the block closes the device
        // before capture stops, so no later warning can slip in.
        ASSERT_GT(device.Open(48000, MixThatRunsOutOfMemory), 0);
        // The dummy device asks every buffer (about 21 ms): several asks.
        for (int i = 0; i < 200 && throwingMixes < 3; ++i)
            SDL_Delay(10);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(throwingMixes.load(), 3);
    // Exactly one line although the mix threw at least three times.
    EXPECT_EQ(err, "velmora: warning: out of memory while mixing the sound; playing on without music\n");
}
