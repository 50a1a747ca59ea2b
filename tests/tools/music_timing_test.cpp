#include <gtest/gtest.h>

#include <stdexcept>

#include "mkdata/music_arranger.h"
#include "mkdata/music_instruments.h"
#include "mkdata/music_timing.h"
#include "music_render.h"

namespace {

// Three patterns whose rows change speed and tempo, with a tempo that makes
// fractional ticks at every common rate, so the player's rounding shows.
XmModule ChangingTempo()
{
    XmModule m;
    m.name = "timing";
    m.tracker = "test";
    m.channels = kMusicChannels;
    m.speed = 6;
    m.bpm = 125;
    XmPattern a(8, kMusicChannels), b(4, kMusicChannels), c(5, kMusicChannels);
    a.At(0, kChPad1) = {49, kInsPad, 0x40, 0, 0};
    SetSpeed(a, 3, 3);
    SetTempo(b, 0, {7, 133});
    SetSpeed(b, 2, 9);
    SetTempo(c, 1, {2, 250});
    m.patterns = {a, b, c};
    m.orders = {0, 1, 2, 1};
    m.instruments = SynthesiseInstruments();
    return m;
}

// Where every row starts, counted by hand: ticks per row times
// rate * 2.5 / bpm frames a tick, rounded down.
TEST(MusicTiming, CountsTicksAsWrittenRoundingEachDown)
{
    const XmModule m = ChangingTempo();
    const int64_t t125 = 48000 * 5 / 250, t133 = 48000 * 5 / 266, t250 = 48000 * 5 / 500;
    EXPECT_EQ(0, FramesUntil(m, 0, 0, 48000));
    EXPECT_EQ(3 * 6 * t125, FramesUntil(m, 0, 3, 48000));
    EXPECT_EQ(3 * 6 * t125 + 5 * 3 * t125, FramesUntil(m, 1, 0, 48000));
    const int64_t second = 3 * 6 * t125 + 5 * 3 * t125 + (7 + 7 + 9 + 9) * t133;
    EXPECT_EQ(second, FramesUntil(m, 2, 0, 48000));
    EXPECT_EQ(second + 9 * t133 + 4 * 2 * t250, FramesUntil(m, 3, 0, 48000));
    // The fourth position plays the second pattern again, at its own tempo.
    EXPECT_EQ(FramesUntil(m, 3, 0, 48000) + (7 + 7 + 9 + 9) * t133, FramesUntil(m, 4, 0, 48000));
}

// The library agrees at every rate: one frame before a row's start it still
// plays the row before, on that frame it has moved on.
TEST(MusicTiming, AgreesWithThePlayer)
{
    const XmModule m = ChangingTempo();
    const std::vector<uint8_t> bytes = WriteXm(m);
    struct Position { int order, row, rowBefore; };
    const Position positions[] = {{0, 3, 2}, {1, 0, 7}, {1, 3, 2}, {2, 1, 0}, {2, 2, 1}, {3, 0, 4}, {3, 2, 1}};
    for (int rate : {22050, 44100, 48000}) {
        for (const Position& p : positions) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, order " + std::to_string(p.order) + " row " +
                         std::to_string(p.row));
            openmpt::module mod(bytes);
            const int64_t frames = FramesUntil(m, p.order, p.row, rate);
            ASSERT_EQ(static_cast<size_t>(frames) * 2, RenderFrames(mod, rate, frames).size());
            EXPECT_EQ(p.rowBefore, mod.get_current_row());
            RenderFrames(mod, rate, 1);
            EXPECT_EQ(p.order, mod.get_current_order());
            EXPECT_EQ(p.row, mod.get_current_row());
        }
        openmpt::module mod(bytes);
        EXPECT_NEAR(FramesUntil(m, 4, 0, rate) / static_cast<double>(rate), mod.get_duration_seconds(), 0.01 + 1e-9)
            << rate;
    }
}

TEST(MusicTiming, RefusesWhatTheEffectCannotSay)
{
    XmPattern p(4, kMusicChannels);
    EXPECT_THROW(SetSpeed(p, 0, 0), std::invalid_argument);
    EXPECT_THROW(SetSpeed(p, 0, 32), std::invalid_argument);
    EXPECT_THROW(SetTempo(p, 0, {6, 31}), std::invalid_argument);
    EXPECT_THROW(SetTempo(p, 0, {6, 256}), std::invalid_argument);
    EXPECT_THROW(SetSpeed(p, 4, 6), std::invalid_argument);
    const XmModule m = ChangingTempo();
    EXPECT_THROW(FramesUntil(m, 0, 8, 48000), std::invalid_argument);
    EXPECT_THROW(FramesUntil(m, 4, 1, 48000), std::invalid_argument);
    EXPECT_THROW(FramesUntil(m, -1, 0, 48000), std::invalid_argument);
}

}  // namespace
