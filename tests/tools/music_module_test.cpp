#include <gtest/gtest.h>

#include <algorithm>

#include "app/timeline.h"
#include "mkdata/compose_module.h"
#include "music_render.h"

namespace {

// What the demo does with the song: start it with frame 0, send it to order
// 7 when the fourth scene starts, fade the picture over the last four frames
// and stop when the run ends. Live it mixes at 22050 Hz, a recording at 48000.
constexpr int kDemoRate = 22050;
constexpr int kRecordRate = 48000;
constexpr int kJumpOrder = kModuleDropOrder;
constexpr double kJumpSeconds = FrameTimeMs(ChapterStartFrame(4)) / 1000.0;
constexpr double kFadeSeconds = FrameTimeMs(kDemoFrames - 4) / 1000.0;
constexpr double kDemoSeconds = FrameTimeMs(kDemoFrames) / 1000.0;
constexpr size_t kJumpFrame = FrameTimeMs(ChapterStartFrame(4)) * (kRecordRate / 1000);
constexpr size_t kEndFrame = FrameTimeMs(kDemoFrames) * (kRecordRate / 1000);

static_assert(kModuleJumpMs == FrameTimeMs(ChapterStartFrame(4)) && kModuleEndMs == FrameTimeMs(kDemoFrames),
              "the score is timed for the demo's timeline");

const std::vector<uint8_t>& Module()
{
    static const std::vector<uint8_t> bytes = ComposeModule();
    return bytes;
}

TEST(MusicModule, SameBytesOnEveryCall)
{
    std::vector<uint8_t> again = ComposeModule();
    EXPECT_GT(again.size(), 1000u);
    EXPECT_TRUE(again == Module());
}

TEST(MusicModule, LoadsWithoutErrorOrLogMessages)
{
    std::string log;
    int error = 0;
    openmpt_module* mod = LoadModule(Module(), log, error);
    ASSERT_NE(nullptr, mod) << log;
    EXPECT_EQ(OPENMPT_ERROR_OK, error);
    EXPECT_EQ("", log);
    const char* type = openmpt_module_get_metadata(mod, "type");
    EXPECT_STREQ("xm", type);
    openmpt_free_string(type);
    openmpt_module_destroy(mod);

    // The same plumbing does report a broken file.
    std::vector<uint8_t> cut(Module().begin(), Module().begin() + 60);
    log.clear();
    mod = LoadModule(cut, log, error);
    EXPECT_EQ(nullptr, mod);
    EXPECT_NE("", log);
}

TEST(MusicModule, OrderListAndLengths)
{
    openmpt::module mod(Module());
    ASSERT_GT(mod.get_num_orders(), kJumpOrder);
    // The demo's sound set-up asks for 16 voices; every channel gets one.
    EXPECT_LE(mod.get_num_channels(), 16);
    EXPECT_EQ(10, mod.get_num_instruments());
    const double whole = mod.get_duration_seconds();
    // The song reaches the drop by itself only a bar after the demo has sent
    // it there, so a fourth scene that starts a little late never hears the
    // drop start twice.
    const double drop = mod.set_position_order_row(kJumpOrder, 0);
    EXPECT_GT(drop, kJumpSeconds + 1.5);
    EXPECT_LT(drop, kJumpSeconds + 2.0);
    // From the drop to the end is exactly the demo's time from the jump to
    // its end, in the library's own reckoning.
    EXPECT_NEAR(whole - drop, kDemoSeconds - kJumpSeconds, 1e-9);
}

// The jump comes at the build's last sixteenth and lands on its bar line:
// the drop starts on the beat, and the build loses only a few milliseconds.
TEST(MusicModule, TheJumpMeetsTheBuildOnItsBarLine)
{
    openmpt::module mod(Module());
    std::vector<float> s = RenderFrames(mod, kRecordRate, kJumpFrame);
    ASSERT_EQ(kJumpFrame * 2, s.size());
    EXPECT_EQ(kJumpOrder - 1, mod.get_current_order());
    const int barLineRow = mod.get_pattern_num_rows(mod.get_current_pattern()) - 16;
    EXPECT_EQ(barLineRow - 1, mod.get_current_row());
    const double barLine = mod.set_position_order_row(kJumpOrder - 1, barLineRow);
    EXPECT_GE(barLine, kJumpSeconds);
    EXPECT_LT(barLine, kJumpSeconds + 0.010);

    // Live, at 22050 Hz, the player's whole-sample ticks run the song a
    // little fast: the jump may come just after the bar line, on its first
    // row, which strikes nothing.
    openmpt::module live(Module());
    RenderSeconds(live, kDemoRate, kJumpSeconds);
    EXPECT_EQ(kJumpOrder - 1, live.get_current_order());
    EXPECT_GE(live.get_current_row(), barLineRow - 1);
    EXPECT_LE(live.get_current_row(), barLineRow);
    const int pattern = live.get_current_pattern();
    for (int ch = 0; ch < live.get_num_channels(); ++ch)
        EXPECT_EQ(0, live.get_pattern_row_channel_command(pattern, barLineRow, ch, openmpt::module::command_note))
            << ch;
}

// Played as the recording plays it, the song's last row ends on the run's
// last sample: the final chord sounds before the picture fades, dies away
// while it fades, and the last 100 ms are silent. The library then adds only
// its own short silent tail.
TEST(MusicModule, EndsWithTheDemo)
{
    openmpt::module mod(Module());
    std::vector<float> s = RenderFrames(mod, kRecordRate, kJumpFrame);
    mod.set_position_order_row(kJumpOrder, 0);
    const std::vector<float> rest = RenderFrames(mod, kRecordRate, kEndFrame - kJumpFrame);
    s.insert(s.end(), rest.begin(), rest.end());
    ASSERT_EQ(kEndFrame * 2, s.size()) << "the song ended before the demo";
    EXPECT_EQ(mod.get_num_orders() - 1, mod.get_current_order());
    EXPECT_EQ(mod.get_pattern_num_rows(mod.get_current_pattern()) - 1, mod.get_current_row());

    auto at = [](double seconds) { return static_cast<size_t>(seconds * kRecordRate) * 2; };
    const std::vector<float> last100ms(s.end() - at(0.1), s.end());
    EXPECT_LT(PeakDb(last100ms), -40.0);
    EXPECT_GT(RmsDb(s, at(kFadeSeconds - 0.8), at(kFadeSeconds)), -22.0) << "the final phrase plays";
    // Dying away, not cut off: each tenth of a second of the fade is no louder
    // than the one before, and the sound is gone only at the end.
    double previous = RmsDb(s, at(kFadeSeconds - 0.1), at(kFadeSeconds));
    for (double t = kFadeSeconds; t + 0.1 < kDemoSeconds; t += 0.1) {
        const double level = RmsDb(s, at(t), at(t + 0.1));
        EXPECT_LE(level, previous + 1.0) << t << " s";
        previous = level;
    }
    EXPECT_GT(RmsDb(s, at(kDemoSeconds - 0.6), at(kDemoSeconds - 0.5)), -70.0) << "still dying away";

    const std::vector<float> tail = RenderSeconds(mod, kRecordRate, 10.0);
    EXPECT_LE(tail.size(), at(0.1));
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](float v) { return v == 0.0f; }));
}

// --loop starts the song again from the top once it has ended: the restart
// sounds exactly like the first start (no tempo, volume or note left over
// from the ending), and it starts from silence into silence.
TEST(MusicModule, RestartsFromTheTopAsAtFirst)
{
    openmpt::module first(Module());
    const std::vector<float> opening = RenderSeconds(first, kRecordRate, 3.0);
    EXPECT_EQ(0.0f, *std::max_element(opening.begin(), opening.begin() + kRecordRate / 20 * 2)) << "starts silent";

    openmpt::module mod(Module());
    RenderFrames(mod, kRecordRate, kJumpFrame);
    mod.set_position_order_row(kJumpOrder, 0);
    RenderSeconds(mod, kRecordRate, kDemoSeconds);  // to the end and its tail
    mod.set_position_order_row(0, 0);
    const std::vector<float> again = RenderSeconds(mod, kRecordRate, 3.0);
    ASSERT_EQ(opening.size(), again.size());
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_NEAR(opening[i], again[i], 1e-4) << "frame " << i / 2;
}

TEST(MusicModule, PlaysThroughTheDemoWithoutEndingOrGoingQuiet)
{
    openmpt::module mod(Module());
    std::vector<float> s = RenderSeconds(mod, kDemoRate, kJumpSeconds);
    ASSERT_EQ(static_cast<size_t>(kJumpSeconds * kDemoRate) * 2, s.size());
    EXPECT_EQ(kJumpOrder - 1, mod.get_current_order());
    mod.set_position_order_row(kJumpOrder, 0);

    // After the jump the song must not end or loop back before the picture
    // fades.
    std::vector<float> block(2 * kDemoRate / 10);
    int order = kJumpOrder;
    const int blocks = static_cast<int>((kFadeSeconds - kJumpSeconds) * 10);
    for (int b = 0; b < blocks; ++b) {
        ASSERT_EQ(block.size() / 2, mod.read_interleaved_stereo(kDemoRate, block.size() / 2, block.data())) << b;
        ASSERT_GE(mod.get_current_order(), order) << b;
        order = mod.get_current_order();
        s.insert(s.end(), block.begin(), block.end());
    }
    // Every second of it is audible music, the quiet intro included.
    for (size_t second = 0; second < static_cast<size_t>(kFadeSeconds); ++second) {
        const size_t from = second * kDemoRate * 2, to = from + kDemoRate * 2;
        EXPECT_GT(RmsDb(s, from, to), -30.0) << second << " s";
    }
    EXPECT_LT(PeakDb(s), -0.5);
}

TEST(MusicModule, LevelsAtTheDemosRateAndAtFullRate)
{
    for (int rate : {kDemoRate, 48000}) {
        openmpt::module mod(Module());
        std::vector<float> s = RenderSeconds(mod, rate, 120.0);
        ASSERT_NEAR(mod.get_duration_seconds(), s.size() / 2.0 / rate, 0.5) << rate;
        const double peak = PeakDb(s);
        EXPECT_LT(peak, -0.5) << rate;  // below full scale, with room for other resamplers
        EXPECT_GT(peak, -2.5) << rate;  // near -1 dBFS
        const double rms = RmsDb(s, 0, s.size());
        EXPECT_GT(rms, -20.0) << rate;
        EXPECT_LT(rms, -10.0) << rate;
    }
}

TEST(MusicModule, DropIsLouderThanTheOpening)
{
    openmpt::module mod(Module());
    const double buildStart = mod.set_position_order_row(3, 0);
    const double dropStart = mod.set_position_order_row(kJumpOrder, 0);
    mod.set_position_order_row(0, 0);
    std::vector<float> s = RenderSeconds(mod, kDemoRate, dropStart + 7.0);
    auto at = [&](double seconds) { return static_cast<size_t>(seconds * kDemoRate) * 2; };
    const double intro = RmsDb(s, 0, at(buildStart));
    const double verse = RmsDb(s, at(buildStart), at(buildStart + 7.0));
    const double drop = RmsDb(s, at(dropStart), at(dropStart + 7.0));
    EXPECT_GT(verse, intro + 3.0);
    EXPECT_GT(drop, verse + 1.0);
}

}  // namespace
