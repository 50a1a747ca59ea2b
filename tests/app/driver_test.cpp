#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/timeline.h"
#include "assets/logo_image.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "render/render_state.h"
#include "support/demo_fixture.h"

namespace {

constexpr int kIntro = 139;
constexpr int kScene4FirstFrame = kIntro + 3 * 35;  // 244
constexpr int kAllFrames = kIntro + 8 * 35;         // 419

const std::string kMusicPath = "\"\\My Documents\\Data\\murmelin.xm\"";

std::vector<std::string> StartCalls(MusicFile music)
{
    std::vector<std::string> calls = {"FSOUND_SetMixer(8)", "FSOUND_Init(22050, 16, 0)"};
    if (music == MusicFile::kModule) {
        calls.push_back("FMUSIC_LoadSong(" + kMusicPath + ") = song");
        calls.push_back("FMUSIC_SetMasterVolume(song, 128)");
        calls.push_back("FMUSIC_PlaySong(song)");
        calls.push_back("FSOUND_Stream_Play(-1, null) = -1");
    } else {
        const bool stream = music == MusicFile::kWave;
        calls.push_back("FMUSIC_LoadSong(" + kMusicPath + ") = null");
        calls.push_back("FSOUND_Stream_OpenFile(" + kMusicPath + ", 8233, 0) = " + (stream ? "stream" : "null"));
        calls.push_back("FMUSIC_PlaySong(null)");
        calls.push_back(stream ? "FSOUND_Stream_Play(-1, stream) = 0" : "FSOUND_Stream_Play(-1, null) = -1");
    }
    return calls;
}

std::vector<std::string> StopCalls(MusicFile music)
{
    return {music == MusicFile::kModule ? "FMUSIC_FreeSong(song)" : "FMUSIC_FreeSong(null)",
            music == MusicFile::kWave ? "FSOUND_Stream_Close(stream)" : "FSOUND_Stream_Close(null)",
            "FSOUND_Close()"};
}

// What the sound log of a run must read: start, the frames with the order
// jump right after the frame that ends the third scene, stop.
std::vector<std::string> ExpectedCalls(MusicFile music, int frames)
{
    std::vector<std::string> calls = StartCalls(music);
    for (int f = 0; f < frames; ++f) {
        calls.push_back("frame " + std::to_string(f));
        if (f == kScene4FirstFrame - 1)
            calls.push_back(music == MusicFile::kModule ? "FMUSIC_SetOrder(song, 7)" : "FMUSIC_SetOrder(null, 7)");
    }
    for (const std::string& call : StopCalls(music))
        calls.push_back(call);
    return calls;
}

uint16_t First(int fileRow, int column) { return LogoPixelToRgb565(DataRoot::FirstOverlayPixel(fileRow, column)); }
uint16_t Second(int fileRow, int column) { return LogoPixelToRgb565(DataRoot::SecondOverlayPixel(fileRow, column)); }

} // namespace

TEST(DemoRun, ShowsTheIntroThenEightScenesAtTheirFloorPace)
{
    const RunRecord& run = FullRun();
    ASSERT_EQ(run.presentedAt.size(), static_cast<size_t>(kAllFrames));
    // Headless, rendering costs no virtual time: every frame lasts its floor.
    for (int f = 0; f < kAllFrames; ++f) {
        const uint32_t expected = f < kIntro ? 109u * f : 109u * kIntro + 218u * (f - kIntro);
        ASSERT_EQ(run.presentedAt[f], expected) << "frame " << f;
    }
    EXPECT_TRUE(run.bandsAlwaysBlack);
}

TEST(DemoRun, DarkensTheLastFourFramesOfEveryScene)
{
    const RunRecord& run = FullRun();
    ASSERT_EQ(run.fadeLevels.size(), static_cast<size_t>(kAllFrames));
    for (int f = 0; f < kIntro; ++f)
        ASSERT_EQ(run.fadeLevels[f], 0) << "intro frame " << f;
    const int schedule[35] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 120, 180, 240};
    for (int scene = 0; scene < 8; ++scene)
        for (int k = 0; k < 35; ++k)
            ASSERT_EQ(run.fadeLevels[kIntro + 35 * scene + k], schedule[k]) << "scene " << scene + 1 << " frame " << k + 1;
    // The 35th frame raises the fade once more; after the last scene nothing
    // resets it and nothing is rendered with it.
    EXPECT_EQ(run.finalFadeLevel, 300);
}

TEST(DemoRun, MusicStartsBeforeTheIntroJumpsOnceAtScene4AndStopsAtTheEnd)
{
    EXPECT_EQ(FullRun().calls, ExpectedCalls(MusicFile::kModule, kAllFrames));
}

TEST(DemoRun, FixedShadeEntriesReplaceThePaletteRamps)
{
    FullRun();
    EXPECT_EQ(shadeTables[0][250 * 256 + 130], 0xFD50);
    EXPECT_EQ(shadeTables[0][251 * 256 + 130], 0xFF30);
    EXPECT_EQ(shadeTables[1][250 * 256 + 130], 0x84BF);
    EXPECT_EQ(shadeTables[0][250 * 256 + 255], 0xFFFF);
}

TEST(DemoRun, ScenesRenderSomethingOtherThanTheIntro)
{
    const RunRecord& run = FullRun();
    // Each scene's frames differ from one another: the scenes move.
    for (int scene = 0; scene < 8; ++scene) {
        const int first = kIntro + 35 * scene;
        EXPECT_NE(run.checksums[first], run.checksums[first + 1]) << "scene " << scene + 1;
        EXPECT_NE(run.checksums[first], run.checksums[kIntro - 1]) << "scene " << scene + 1;
    }
}

TEST(Intro, FirstThirtyFramesShowOnlyTheFirstImagesBottomRows)
{
    const RunRecord& run = FullRun();
    ASSERT_EQ(run.introFrames.size(), static_cast<size_t>(kIntro));
    for (int f = 0; f < 30; ++f) {
        const std::vector<uint16_t>& rows = run.introFrames[f];
        for (int r = 0; r < 176; ++r)
            for (int c = 0; c < 320; ++c)
                // File row s of the first image lands on frame row 7 - s.
                ASSERT_EQ(rows[r * 320 + c], r < 8 ? First(7 - r, c) : 0) << "frame " << f << " row " << r << " col " << c;
    }
}

TEST(Intro, SecondImageEntersAtFrame30WithItsFirst20Columns)
{
    const std::vector<uint16_t>& rows = FullRun().introFrames[30];
    for (int r = 0; r < 176; ++r)
        for (int c = 0; c < 320; ++c) {
            uint16_t expected = 0;
            if (r < 8)
                expected = First(7 - r, c);
            else if (r >= 45 && r <= 127 && c >= 300)
                expected = Second(127 - r, c - 300);
            ASSERT_EQ(rows[r * 320 + c], expected) << "row " << r << " col " << c;
        }
    // One frame on, both have moved: the first two rows down, the second five columns left.
    const std::vector<uint16_t>& next = FullRun().introFrames[31];
    EXPECT_EQ(next[9 * 320 + 1], First(0, 1));
    EXPECT_EQ(next[45 * 320 + 295], Second(82, 0));
}

TEST(Intro, ImagesRestMergedFromFrame90On)
{
    const RunRecord& run = FullRun();
    std::vector<uint16_t> merged(176 * 320, 0);
    for (int r = 45; r <= 127; ++r)
        for (int c = 0; c < 320; ++c)
            merged[r * 320 + c] = std::max(First(127 - r, c), Second(127 - r, c));
    for (int f = 90; f < kIntro; ++f)
        ASSERT_EQ(run.introFrames[f], merged) << "frame " << f;
    EXPECT_NE(run.introFrames[89], merged);
}

TEST(ExitKey, EndsTheRunAfterTheFrameInWhichItIsSeen)
{
    struct Case {
        int exitAfter;
        const char* when;
    };
    const Case cases[] = {
        {1, "after the first intro frame"},
        {50, "during the intro"},
        {kIntro, "at the intro's last frame: no scene frame"},
        {kIntro + 1, "after the first scene frame"},
        {200, "during the second scene"},
        {kScene4FirstFrame - 1, "the frame before Scene4 starts: no order jump"},
        {kScene4FirstFrame, "right after Scene4 started: the jump was made"},
    };
    DataRoot root;
    for (const Case& c : cases) {
        RunSettings settings;
        settings.exitAfter = c.exitAfter;
        const RunRecord run = RunHeadless(root, settings);
        EXPECT_EQ(run.presentedAt.size(), static_cast<size_t>(c.exitAfter)) << c.when;
        EXPECT_EQ(run.calls, ExpectedCalls(MusicFile::kModule, c.exitAfter)) << c.when;
    }
}

TEST(ExitKey, HeldAtStartClearsTheDisplayAndStartsAndStopsTheMusic)
{
    for (MusicFile music : {MusicFile::kModule, MusicFile::kWave, MusicFile::kNotSound, MusicFile::kMissing}) {
        DataRoot root(music);
        if (framebuffer)
            std::fill(framebuffer, framebuffer + kFramePixels, 0x5A5A);
        std::memset(GXBeginDraw() - kDrawPointerOffset, 0xA5, kDisplayBytes);
        GXEndDraw();
        RunSettings settings;
        settings.exitAfter = 0;
        const RunRecord run = RunHeadless(root, settings);
        EXPECT_TRUE(run.presentedAt.empty()) << static_cast<int>(music);
        EXPECT_EQ(run.calls, ExpectedCalls(music, 0)) << static_cast<int>(music);
        const uint8_t* surface = DisplaySurface();
        EXPECT_TRUE(std::all_of(surface, surface + kDisplayBytes, [](uint8_t b) { return b == 0; }));
        // Nothing was rendered, so the buffers hold what allocation left: zeros.
        ASSERT_NE(framebuffer, nullptr);
        EXPECT_TRUE(std::all_of(framebuffer, framebuffer + kFramePixels, [](uint16_t p) { return p == 0; }));
        EXPECT_TRUE(std::all_of(uGrid, uGrid + kGridPoints, [](Fixed u) { return u == 0; }));
        EXPECT_TRUE(std::all_of(vGrid, vGrid + kGridPoints, [](Fixed v) { return v == 0; }));
    }
}

TEST(ExitKey, NullHandlesArePassedOnThroughAWholeRun)
{
    // Without a module the order jump still goes out, with a null song.
    DataRoot root(MusicFile::kWave);
    RunSettings settings;
    settings.exitAfter = kScene4FirstFrame + 1;
    EXPECT_EQ(RunHeadless(root, settings).calls, ExpectedCalls(MusicFile::kWave, kScene4FirstFrame + 1));
}

// Frames keep to the timeline: each is shown when it is due, counted from the
// first, or at once when the frame before it ran late; a late wake-up is not
// carried into the next frame. After a long stall the timeline starts again
// from the late frame instead of racing to catch up.
TEST(Pacing, FramesKeepToTheTimelineAndLateOnesGoOnAtOnce)
{
    // Virtual milliseconds spent inside a frame, by frame number.
    const std::map<int, uint32_t> spent = {
        {0, 50},      // crosses the tick-count wrap between the two reads
        {10, 300},    // slower than the intro floor: frames 11 and 12 come at once
        {20, 109},    // exactly the floor
        {25, 108},
        {140, 1000},  // slower than the scene floor, but not a stall
        {142, 218},
        {150, 5000},  // a stall: the timeline is anchored again at frame 151
    };
    const uint32_t start = 0xFFFFFFFFu - 20;
    DataRoot root;
    RunSettings settings;
    settings.exitAfter = 160;
    settings.startTime = start;
    settings.afterFrame = [&](int frame) {
        if (auto it = spent.find(frame); it != spent.end())
            AdvanceVirtualTime(it->second);
    };
    const RunRecord run = RunHeadless(root, settings);
    ASSERT_EQ(run.presentedAt.size(), 160u);
    EXPECT_EQ(run.presentedAt[0], start);
    EXPECT_EQ(run.presentedAt[1], 88u);  // start + 109, wrapped
    uint32_t anchor = start;
    int anchorFrame = 0;
    for (int f = 0; f + 1 < 160; ++f) {
        const auto it = spent.find(f);
        const uint32_t done = run.presentedAt[f] + (it != spent.end() ? it->second : 0);
        const uint32_t due = anchor + static_cast<uint32_t>(FrameTimeMs(f + 1) - FrameTimeMs(anchorFrame));
        const bool late = static_cast<int32_t>(done - due) >= 0;
        EXPECT_EQ(run.presentedAt[f + 1], late ? done : due) << "frame " << f + 1;
        if (f == 150) {
            anchor = done;
            anchorFrame = f + 1;
        }
    }
    // After the stall, the floor pace again, not a race.
    EXPECT_EQ(run.presentedAt[152] - run.presentedAt[151], 218u);
    EXPECT_EQ(run.presentedAt[12] - run.presentedAt[10], 300u);
    EXPECT_EQ(run.presentedAt[13] - run.presentedAt[10], 327u);
}
