/*
 * Checks the synthesised instrument set through the real XM writer and libopenmpt player. Tuned
 * instruments are rendered one note at a time, and their pitch is estimated by autocorrelation
 * against concert pitch. The sample data is also checked directly: the instrument order by name,
 * loops that end on the last frame without a jump, and drums that do not loop, reach near full
 * scale and end on zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "mkdata/music_instruments.h"
#include "music_render.h"

namespace {

// One note held on channel 0, rendered alone.
std::vector<float> RenderNote(const std::vector<XmInstrument>& instruments, uint8_t instrument, uint8_t note,
                              int rate, double seconds)
{
    // One order of one 64-row, 2-channel pattern; the second channel stays empty, so only the
    // tested note sounds.
    XmModule m;
    m.channels = 2;
    m.orders = {0};
    XmPattern p(64, 2);
    // Instrument numbers in a cell start at 1, matching the kIns constants.
    p.At(0, 0) = {note, instrument, 0, 0, 0};
    m.patterns.push_back(p);
    m.instruments = instruments;
    openmpt::module mod(WriteXm(m));
    return RenderSeconds(mod, rate, seconds);
}

// Fundamental from the strongest autocorrelation lag near the expected period,
// refined by a parabola through its neighbours.
double EstimateHz(const std::vector<float>& stereo, int rate, double expectHz)
{
    std::vector<double> x;
    // Left and right are summed to mono, frame by frame.
    for (size_t i = 0; i < stereo.size(); i += 2) x.push_back(stereo[i] + stereo[i + 1]);
    // Only the middle half is correlated, which skips the attack and the release. The samples past
    // it leave room for every lag: at 48000 Hz for 0.6 s there are 28800 frames, a quarter is
    // 7200, and the longest lag, for 110 Hz, is about 501.
    const size_t begin = x.size() / 4, len = x.size() / 2;
    auto corr = [&](int lag) {
        double s = 0.0;
        for (size_t i = begin; i < begin + len; ++i) s += x[i] * x[i + lag];
        return s;
    };
    // The lags searched span the expected period by a factor of 1.15 either way. For 440 Hz at
    // 48000 Hz, lo = 48000/506 = 94 and hi = 48000/382.6 = 125, around the true period of about
    // 109.09.
    const int lo = static_cast<int>(rate / (expectHz * 1.15)), hi = static_cast<int>(rate / (expectHz / 1.15));
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (corr(lag) > corr(best)) best = lag;
    const double a = corr(best - 1), b = corr(best), c = corr(best + 1);
    // Vertex of the parabola through the three correlations, a fraction of a sample from best. It
    // is 0 when a equals c.
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return rate / (best + shift);
}

TEST(MusicInstruments, TonesAreTunedToConcertPitch)
{
    const std::vector<XmInstrument> all = SynthesiseInstruments();
    struct Case { uint8_t instrument; uint8_t note; double hz; };
    // XM note 58 is A-4.
    const Case cases[] = {
        {kInsBass, 58 - 24, 110.0},
        {kInsLead, 58, 440.0},
        {kInsPluck, 58, 440.0},
        {kInsPad, 58 - 12, 220.0},
    };
    for (const Case& c : cases) {
        std::vector<float> s = RenderNote(all, c.instrument, c.note, 48000, 0.6);
        // The tolerance of 0.3% is about 5 cents. The sample's name is indexed from 0, hence the
        // -1.
        EXPECT_NEAR(c.hz, EstimateHz(s, 48000, c.hz), c.hz * 0.003) << all[c.instrument - 1].name;
    }
}

TEST(MusicInstruments, NamedInNumberOrder)
{
    const std::vector<XmInstrument> all = SynthesiseInstruments();
    // There are exactly ten instruments, and each kIns constant minus one is its index.
    ASSERT_EQ(10u, all.size());
    EXPECT_EQ("kick", all[kInsKick - 1].name);
    EXPECT_EQ("crash", all[kInsCrash - 1].name);
    EXPECT_EQ("bass", all[kInsBass - 1].name);
    EXPECT_EQ("pad", all[kInsPad - 1].name);
}

TEST(MusicInstruments, LoopsCloseWithoutAStep)
{
    for (const XmInstrument& ins : SynthesiseInstruments()) {
        const XmSample& s = ins.sample;
        if (!s.loop) continue;
        // A loop must run to the very last frame, so the only seam is from the end back to
        // loopStart.
        ASSERT_EQ(s.data.size(), s.loopStart + s.loopLength) << ins.name;
        // The jump from the last frame back to the loop start is no larger
        // than the largest step inside the wave.
        int largest = 0;
        // int16_t values are promoted to int before subtracting, so a step from -32768 to 32767
        // does not overflow.
        for (size_t i = 1; i < s.data.size(); ++i) largest = std::max(largest, std::abs(s.data[i] - s.data[i - 1]));
        EXPECT_LE(std::abs(s.data[s.loopStart] - s.data.back()), largest) << ins.name;
    }
}

TEST(MusicInstruments, DrumsDieAwayAndUseTheFullRange)
{
    const std::vector<XmInstrument> all = SynthesiseInstruments();
    for (uint8_t i : {kInsKick, kInsSnare, kInsClosedHat, kInsOpenHat, kInsCrash, kInsTom}) {
        const XmSample& s = all[i - 1].sample;
        EXPECT_FALSE(s.loop) << s.name;
        int peak = 0;
        for (int16_t v : s.data) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // A peak above 30000 of 32767 is within about 0.8 dB of full scale.
        EXPECT_GT(peak, 30000) << s.name;
        EXPECT_EQ(0, s.data.back()) << s.name;  // no click at the end
    }
}

}  // namespace
