#include <gtest/gtest.h>

#include "mkdata/compose_module.h"
#include "music_render.h"

namespace {

// What the demo does with the song: start it just before the 15 s intro, send
// it to position 7 when the fourth scene starts, stop 76 s in.
constexpr int kDemoRate = 22050;
constexpr int kJumpOrder = 7;
constexpr double kJumpSeconds = 38.1;
constexpr double kDemoSeconds = 76.0;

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
    ASSERT_GE(mod.get_num_orders(), 12);
    // The demo's sound set-up asks for 16 voices; every channel gets one.
    EXPECT_LE(mod.get_num_channels(), 16);
    EXPECT_EQ(10, mod.get_num_instruments());
    const double whole = mod.get_duration_seconds();
    EXPECT_GE(whole, 80.0);
    // The song reaches the drop by itself only after the demo has sent it
    // there, so the drop never starts twice.
    const double drop = mod.set_position_order_row(kJumpOrder, 0);
    EXPECT_GT(drop, kJumpSeconds + 0.5);
    EXPECT_LT(drop, kJumpSeconds + 3.0);
    EXPECT_GE(whole - drop, 40.0);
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

TEST(MusicModule, PlaysThroughTheDemoWithoutEndingOrGoingQuiet)
{
    openmpt::module mod(Module());
    std::vector<float> s = RenderSeconds(mod, kDemoRate, kJumpSeconds);
    ASSERT_EQ(static_cast<size_t>(kJumpSeconds * kDemoRate) * 2, s.size());
    EXPECT_EQ(6, mod.get_current_order());  // the last bar of the build
    mod.set_position_order_row(kJumpOrder, 0);

    // After the jump the song must not end or loop back before the demo ends.
    std::vector<float> block(2 * kDemoRate / 10);
    int order = kJumpOrder;
    const int blocks = static_cast<int>((kDemoSeconds - kJumpSeconds) * 10 + 0.5);
    for (int b = 0; b < blocks; ++b) {
        ASSERT_EQ(block.size() / 2, mod.read_interleaved_stereo(kDemoRate, block.size() / 2, block.data())) << b;
        ASSERT_GE(mod.get_current_order(), order) << b;
        order = mod.get_current_order();
        s.insert(s.end(), block.begin(), block.end());
    }
    // Every second of it is audible music, the quiet intro included.
    for (size_t second = 0; second < static_cast<size_t>(kDemoSeconds); ++second) {
        const size_t from = second * kDemoRate * 2, to = from + kDemoRate * 2;
        EXPECT_GT(RmsDb(s, from, to), -30.0) << second << " s";
    }
    EXPECT_LT(PeakDb(s), -0.5);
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
