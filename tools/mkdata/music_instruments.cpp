#include "mkdata/music_instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Headroom for the whole mix: every sample is scaled by this, so that the
// loudest moment of the song peaks near -1 dBFS without clipping.
constexpr double kSampleGain = 1.0;

// Drums are made at 4 x 8363 Hz and played on C-4 with relative note +24, so
// they sound exactly as synthesised.
constexpr double kDrumRate = 8363.0 * 4;
constexpr int8_t kDrumRelativeNote = 24;

// A 256-frame cycle at 8363 x 8 Hz is C-1; +36 semitones and finetune +2
// (1/128 semitone each) put C-4 within half a cent of 261.63 Hz.
constexpr int kCycle = 256;
constexpr int8_t kToneRelativeNote = 36;
constexpr int8_t kToneFinetune = 2;

// Seeded so the module is the same on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

class OnePoleLowpass {
public:
    OnePoleLowpass(double cutoffHz, double rate) : k_(1.0 - std::exp(-2.0 * kPi * cutoffHz / rate)) {}
    double Step(double x) { return y_ += k_ * (x - y_); }

private:
    double k_;
    double y_ = 0.0;
};

std::vector<double> Render(double seconds, const std::function<double(double)>& voice)
{
    std::vector<double> out(static_cast<size_t>(seconds * kDrumRate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / kDrumRate);
    return out;
}

// Scales to the common peak and ends in a short fade so the tail never clicks.
std::vector<int16_t> Quantise(std::vector<double> wave, size_t fadeFrames)
{
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    double scale = peak > 0.0 ? kSampleGain * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        double fade = 1.0;
        size_t left = wave.size() - i;
        if (left <= fadeFrames) fade = static_cast<double>(left - 1) / static_cast<double>(fadeFrames);
        out[i] = static_cast<int16_t>(std::lround(wave[i] * scale * fade));
    }
    return out;
}

// Six square waves at inharmonic ratios: the metallic body of hats and cymbal.
double Metal(double t, double baseHz)
{
    static constexpr double kRatios[] = {1.0, 1.4826, 1.8002, 2.5461, 2.6306, 3.8971};
    double sum = 0.0;
    for (double r : kRatios) sum += std::sin(2.0 * kPi * baseHz * r * t) >= 0.0 ? 1.0 : -1.0;
    return sum / 6.0;
}

XmInstrument Drum(const char* name, std::vector<double> wave, uint8_t volume, uint8_t panning)
{
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = Quantise(std::move(wave), static_cast<size_t>(kDrumRate * 0.004));
    ins.sample.volume = volume;
    ins.sample.panning = panning;
    ins.sample.relativeNote = kDrumRelativeNote;
    return ins;
}

XmInstrument Kick()
{
    double phase = 0.0;
    Noise noise(0x4B1C);
    return Drum("kick", Render(0.36, [&](double t) {
        double hz = 47.0 + 125.0 * std::exp(-t / 0.032);
        phase += 2.0 * kPi * hz / kDrumRate;
        double body = std::sin(phase) * std::exp(-t / 0.24) * std::min(1.0, t / 0.0012);
        double click = 0.25 * noise.Next() * std::exp(-t / 0.002);
        return std::tanh(1.6 * (body + click));
    }), 64, 128);
}

XmInstrument Snare()
{
    Noise noise(0x5A4E);
    OnePoleLowpass high(7000.0, kDrumRate), low(900.0, kDrumRate);
    return Drum("snare", Render(0.30, [&](double t) {
        double n = noise.Next();
        double band = high.Step(n) - low.Step(n);
        double tone = 0.55 * std::sin(2.0 * kPi * 182.0 * t) * std::exp(-t / 0.055) +
                      0.30 * std::sin(2.0 * kPi * 331.0 * t) * std::exp(-t / 0.035);
        return tone + 1.4 * band * std::exp(-t / 0.10);
    }), 52, 128);
}

std::vector<double> Cymbal(uint32_t seed, double seconds, double decay, double metalHz)
{
    Noise noise(seed);
    OnePoleLowpass body(5500.0, kDrumRate);
    return Render(seconds, [&](double t) {
        double x = 0.6 * noise.Next() + 0.4 * Metal(t, metalHz);
        double bright = x - body.Step(x);  // keep only the sizzle
        return bright * std::exp(-t / decay) * std::min(1.0, t / 0.0005);
    });
}

XmInstrument Tom()
{
    double phase = 0.0;
    Noise noise(0x703D);
    return Drum("tom", Render(0.40, [&](double t) {
        double hz = 105.0 + 70.0 * std::exp(-t / 0.06);
        phase += 2.0 * kPi * hz / kDrumRate;
        return std::sin(phase) * std::exp(-t / 0.16) + 0.08 * noise.Next() * std::exp(-t / 0.01);
    }), 50, 128);
}

// One period of kCycle frames from the amplitudes of its cosine harmonics.
std::vector<double> Cycle(int harmonics, const std::function<double(int)>& amplitude, int cycles = 1,
                          double detuneCycles = 0.0)
{
    std::vector<double> out(static_cast<size_t>(kCycle) * cycles);
    double turns = cycles + detuneCycles;
    for (int n = 1; n <= harmonics; ++n) {
        double a = amplitude(n);
        if (a == 0.0) continue;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += a * std::sin(2.0 * kPi * n * turns * static_cast<double>(i) / static_cast<double>(out.size()));
    }
    return out;
}

// Gentle roll-off keeps high notes from aliasing and softens the tone.
double Rolloff(int n, double corner) { return 1.0 / (1.0 + (n / corner) * (n / corner)); }

XmInstrument Tone(const char* name, std::vector<double> wave, uint8_t volume, XmEnvelope env, uint16_t fadeout)
{
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = Quantise(std::move(wave), 0);
    ins.sample.loop = true;
    ins.sample.loopStart = 0;
    ins.sample.loopLength = static_cast<uint32_t>(ins.sample.data.size());
    ins.sample.volume = volume;
    ins.sample.relativeNote = kToneRelativeNote;
    ins.sample.finetune = kToneFinetune;
    ins.volumeEnvelope = std::move(env);
    ins.fadeout = fadeout;
    return ins;
}

XmInstrument Bass()
{
    // Saw with a square underneath: round at the bottom, a buzz on top.
    auto wave = Cycle(48, [](int n) { return (0.6 / n + (n % 2 ? 0.45 / n : 0.0)) * Rolloff(n, 14.0); });
    return Tone("bass", std::move(wave), 48, {{{0, 64}, {3, 54}, {12, 42}, {40, 36}}, 3}, 0x0C00);
}

XmInstrument Lead()
{
    // A 25% pulse with some saw, for a nasal voice that carries over the pads.
    auto wave = Cycle(20, [](int n) { return (std::sin(kPi * n * 0.25) / n + 0.35 / n) * Rolloff(n, 9.0); });
    XmInstrument ins = Tone("lead", std::move(wave), 40, {{{0, 44}, {2, 64}, {10, 52}, {40, 46}}, 3}, 0x0500);
    ins.vibratoType = 0;
    ins.vibratoSweep = 48;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 10;
    return ins;
}

XmInstrument Pluck()
{
    auto wave = Cycle(14, [](int n) { return n % 2 ? Rolloff(n, 7.0) / n : 0.12 / n; });
    return Tone("pluck", std::move(wave), 32, {{{0, 64}, {3, 38}, {10, 20}, {30, 7}, {60, 0}}}, 0x0800);
}

XmInstrument Pad()
{
    // k, k+1 and k-1 saw periods in one loop of k cycles: about 13 cents of
    // detune either way, and the loop still closes exactly.
    constexpr int k = 128;
    auto saw = [](int n) { return Rolloff(n, 6.0) / n; };
    auto centre = Cycle(24, saw, k);
    auto sharp = Cycle(24, saw, k, 1.0);
    auto flat = Cycle(24, saw, k, -1.0);
    for (size_t i = 0; i < centre.size(); ++i) centre[i] += 0.8 * (sharp[i] + flat[i]);
    return Tone("pad", std::move(centre), 28, {{{0, 0}, {8, 44}, {40, 56}, {120, 48}}, 3}, 0x0200);
}

}  // namespace

std::vector<XmInstrument> SynthesiseInstruments()
{
    std::vector<XmInstrument> all;
    all.push_back(Kick());
    all.push_back(Snare());
    all.push_back(Drum("closed hat", Cymbal(0xC1A5, 0.08, 0.018, 420.0), 30, 150));
    all.push_back(Drum("open hat", Cymbal(0x0BE4, 0.40, 0.14, 420.0), 30, 150));
    all.push_back(Drum("crash", Cymbal(0xC4A5, 1.20, 0.42, 560.0), 40, 110));
    all.push_back(Tom());
    all.push_back(Bass());
    all.push_back(Lead());
    all.push_back(Pluck());
    all.push_back(Pad());
    return all;
}
