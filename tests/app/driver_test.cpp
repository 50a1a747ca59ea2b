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
#include "state/render_state.h"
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

// Frames follow the timeline's absolute deadlines: in a run that keeps up
// each lasts its floor; a late frame is shown at once and the next ones catch
// up, so lateness never adds up; far behind, the timeline is re-anchored
// instead. The tick count may wrap on the way.
TEST(Pacing, LateFramesCatchUpAndFarBehindReanchors)
{
    // Virtual milliseconds spent inside a frame, by frame number.
    const std::map<int, uint32_t> spent = {
        {0, 50},     // crosses the tick-count wrap; shorter than the floor
        {10, 300},   // late: frames 11 and 12 at once, 13 on time again
        {20, 109},   // exactly the floor: still on time
        {30, 1500},  // more than a second behind: re-anchored
    };
    const uint32_t start = 0xFFFFFFFFu - 20;
    DataRoot root;
    RunSettings settings;
    settings.exitAfter = 145;
    settings.startTime = start;
    settings.afterFrame = [&](int frame) {
        if (auto it = spent.find(frame); it != spent.end())
            AdvanceVirtualTime(it->second);
    };
    const RunRecord run = RunHeadless(root, settings);
    ASSERT_EQ(run.presentedAt.size(), 145u);
    const auto at = [&](int frame) { return run.presentedAt[frame] - start; };
    EXPECT_EQ(run.presentedAt[1], 88u);  // start + 109, wrapped
    for (int f = 0; f <= 10; ++f)
        EXPECT_EQ(at(f), 109u * f) << "frame " << f;
    EXPECT_EQ(at(11), 1090u + 300u) << "late: at once";
    EXPECT_EQ(at(12), 1390u) << "still behind its time (1308): at once";
    for (int f = 13; f <= 30; ++f)
        EXPECT_EQ(at(f), 109u * f) << "frame " << f << ": back on the timeline";
    const uint32_t shift = 3270 + 1500 - 3379;  // how far behind frame 31 came
    EXPECT_EQ(at(31), 3379u + shift);
    for (int f = 32; f < 145; ++f) {
        const uint32_t timeline = f <= kIntro ? 109u * f : 109u * kIntro + 218u * (f - kIntro);
        EXPECT_EQ(at(f), timeline + shift) << "frame " << f << ": the timeline goes on from the re-anchor";
    }
}
