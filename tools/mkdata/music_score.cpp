#include "mkdata/compose_module.h"

#include <stdexcept>
#include <string>

#include "mkdata/music_arranger.h"
#include "mkdata/music_instruments.h"
#include "mkdata/music_timing.h"
#include "mkdata/music_xm_writer.h"

namespace {

// The recording's rate; every tempo after the jump makes a whole number of
// frames a tick at it, so the end is exact there.
constexpr int kExactRate = 48000;

constexpr int kDropPosition = kModuleDropOrder;
constexpr int kBuildPosition = kDropPosition - 1;

// 160 BPM at seven ticks a row: a sixteenth of 109.375 ms, 137 beats a
// minute. The ending slows down: the cadence bar stretches its last beats,
// the final chord rings at 150 BPM.
constexpr Tempo kMainTempo{7, 160};
constexpr int kEndingBpm = 150;
constexpr int kCadenceSpeeds[kRowsPerBar] = {7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 9, 10, 10, 11};
constexpr int kEndingSpeeds[kRowsPerBar] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5};

constexpr int kA = 9;   // A minor until the build
constexpr int kB = 11;  // B minor from the drop: the lift is a whole tone up

constexpr const char* kThemeA =
    "A4/3 C5/3 E5/2 D5/3 C5/3 B4/2 | C5/3 A4/3 F4/2 A4/6 r/2 | "
    "G4/3 C5/3 E5/2 G5/4 E5/2 D5/2 | D5/6 B4/2 G4/4 r/4";
constexpr const char* kThemeA2 =
    "A4/3 C5/3 E5/2 D5/3 C5/3 B4/2 | C5/3 A4/3 F4/2 A4/6 r/2 | "
    "E5/3 G5/3 C6/2 B5/3 G5/3 E5/2 | D5/3 G5/3 B5/6 A5/4";
constexpr const char* kBreakdown = "A5/6 F5/2 D5/4 F5/4 | E5/6 G#5/6 B5/4";
constexpr const char* kRise = "F5/12 A5/4 | G5/12 B5/4 | A5/8 C#6/8 | A#5/8 C#6/8";
constexpr const char* kHook =
    "F#5/2 F#5/2 D5/2 F#5/2 B5/4 A5/2 F#5/2 | G5/3 F#5/3 E5/2 D5/4 B4/4 | "
    "A5/2 A5/2 F#5/2 A5/2 D6/4 C#6/2 A5/2 | B5/3 A5/3 E5/2 C#5/6 r/2";
constexpr const char* kHook2 =
    "F#5/2 F#5/2 D5/2 F#5/2 B5/4 A5/2 F#5/2 | G5/3 F#5/3 E5/2 D5/4 B4/4 | "
    "A5/2 A5/2 F#5/2 A5/2 D6/3 E6/3 F#6/2 | E6/4 C#6/4 A5/2 B5/6";
constexpr const char* kCounter = "B4/6 D5/6 G5/4 | A4/6 C#5/6 E5/4 | F#5/8 E5/4 C#5/4 | D5/12 r/4";
constexpr const char* kFinale =
    "F#5/2 F#5/2 D5/2 F#5/2 B5/4 A5/2 F#5/2 | G5/3 F#5/3 E5/2 D5/4 B4/4 | "
    "F#5/4 A5/4 D6/4 F#6/4 | E6/6 C#6/6 A5/4";
constexpr const char* kCadence = "A#5/4 C#6/4 F#6/4 E6/2 C#6/2";
constexpr const char* kLastNote = "B5/16";

// The final chord: held for three rows, then every part dies away; the last
// rows are silent, so a restart from the top follows without a click.
constexpr int kFadeFromRow = 3;
const std::vector<int> kFadeSlides = {2, 2, 1};
constexpr int kSilentFromRow = 14;

using D = DrumStyle;
using B = BassStyle;
using A = ArpStyle;
using V = SecondVoice;

// One section per position of the order list.
const Section kSong[] = {
    // bars chords         key drums         bass        arp               arpV padV lead        leadV second      crash  sparkle release level
    {2, "Am F",           kA, D::None,        B::None,    A::None,          0,  32,  nullptr,    0,  V::None,       false, true,  -1, 100, 100},
    {2, "C G",            kA, D::None,        B::None,    A::Eighth,        24, 32,  nullptr,    0,  V::None,       false, true,  -1, 100, 100},
    {4, "Am F C G",       kA, D::OffbeatHats, B::Eighths, A::Sixteenth,     24, 28,  nullptr,    0,  V::None,       false, false, -1, 92, 92},
    {4, "Am F C G",       kA, D::Groove,      B::Octaves, A::Sixteenth,     24, 26,  kThemeA,    42, V::Echo,       true,  false, -1, 85, 85},
    {4, "Am F C G",       kA, D::Groove,      B::Octaves, A::Sixteenth,     24, 26,  kThemeA2,   42, V::Echo,       false, false, -1, 86, 88},
    {2, "Dm E",           kA, D::HalfTime,    B::Held,    A::Eighth,        26, 32,  kBreakdown, 40, V::Echo,       false, true,  -1, 84, 84},
    {4, "F G A F#",       kA, D::Build,       B::Eighths, A::Sixteenth,     28, 30,  kRise,      42, V::Echo,       false, false, -1, 80, 100},
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::SixteenthHigh, 22, 26,  kHook,      44, V::Echo,       true,  false, -1, 100, 100},
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::SixteenthHigh, 22, 26,  kHook2,     44, V::Echo,       false, false, -1, 100, 100},
    {4, "G A F#m Bm",     kB, D::Broken,      B::Octaves, A::SixteenthHigh, 30, 30,  kCounter,   36, V::Echo,       true,  true,  -1, 100, 100},
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::SixteenthHigh, 22, 26,  kHook,      44, V::ThirdBelow, true,  false, -1, 100, 100},
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::Sixteenth,     24, 28,  kFinale,    44, V::ThirdBelow, false, true,  -1, 100, 100},
    {1, "F#",             kB, D::Broken,      B::Octaves, A::Eighth,        26, 28,  kCadence,   42, V::Echo,       false, true,  -1, 100, 94},
    {1, "Bm",             kB, D::Ending,      B::Ending,  A::None,          0,  30,  kLastNote,  42, V::None,       true,  false, kFadeFromRow, 100, 100},
};

// The song starts on an empty row, so that it begins from silence however
// it is entered (the player's short tail after the end plays that row too),
// then on a bar of three beats: nothing marks the beat yet, and the build
// then ends on a bar line just after the jump.
void ShapeOpening(XmPattern& pattern)
{
    pattern.EraseRows(11, kRowsPerBar - 11);
    pattern.InsertEmptyRows(0, 1);
    SetTempo(pattern, 0, kMainTempo);
    // One row a tick short puts that bar line a fraction of a tick after the jump.
    SetSpeed(pattern, 1, kMainTempo.speed - 1);
    SetSpeed(pattern, 2, kMainTempo.speed);
}

// The build's last bar once more, for a run whose fourth scene starts late:
// the song must not reach the drop by itself before the jump. Its first row
// stays empty, so a jump a little late cuts no note's attack.
void AddSpareBar(XmPattern& pattern)
{
    const int last = pattern.rows - kRowsPerBar;
    pattern.AppendRows(pattern, last, kRowsPerBar);
    pattern.ClearRow(last + kRowsPerBar);
}

// A one-bar pattern at `bpm` with its own ticks per row.
void SetBarTiming(XmPattern& bar, int bpm, const int (&speeds)[kRowsPerBar])
{
    SetTempo(bar, 0, {speeds[0], bpm});
    for (int row = 1; row < kRowsPerBar; ++row)
        if (speeds[row] != speeds[row - 1]) SetSpeed(bar, row, speeds[row]);
}

std::vector<XmPattern> ArrangeSong()
{
    std::vector<XmPattern> patterns;
    for (const Section& section : kSong)
        patterns.push_back(ArrangeSection(section));
    ShapeOpening(patterns.front());
    AddSpareBar(patterns[kBuildPosition]);
    // The jump lands here from wherever the song is: it sets its own tempo.
    SetTempo(patterns[kDropPosition], 0, kMainTempo);

    SetBarTiming(patterns[patterns.size() - 2], kMainTempo.bpm, kCadenceSpeeds);
    FadeToSilence(patterns.back(), kFadeFromRow, kFadeSlides, kSilentFromRow);
    SetBarTiming(patterns.back(), kEndingBpm, kEndingSpeeds);
    return patterns;
}

// The arrangement must meet the demo's timeline exactly; a change to the
// score that breaks it stops the build here.
void CheckTiming(const XmModule& module)
{
    const int64_t perMs = kExactRate / 1000;
    const int64_t jump = kModuleJumpMs * perMs;
    const int64_t drop = FramesUntil(module, kDropPosition, 0, kExactRate);
    const int64_t end = FramesUntil(module, static_cast<int>(module.orders.size()), 0, kExactRate);
    const int64_t off = (end - drop) - (kModuleEndMs - kModuleJumpMs) * perMs;
    if (off != 0)
        throw std::logic_error("score: the song ends " + std::to_string(off) + " frames off the demo's end");
    const int spareBar = module.patterns[kBuildPosition].rows - kRowsPerBar;
    const int64_t barLine = FramesUntil(module, kBuildPosition, spareBar, kExactRate);
    const int64_t tick = kExactRate * 5 / (2 * kMainTempo.bpm);
    if (barLine < jump || barLine >= jump + tick)
        throw std::logic_error("score: the build ends " + std::to_string(barLine - jump) +
                               " frames from the jump, not within the tick after it");
}

}  // namespace

std::vector<uint8_t> ComposeModule()
{
    XmModule module;
    module.name = "murmelin";
    module.tracker = "velmora mkdata";
    module.channels = kMusicChannels;
    module.speed = kMainTempo.speed;
    module.bpm = kMainTempo.bpm;
    // A player that loops starts again from the top, as the demo does.
    module.restartPosition = 0;
    module.patterns = ArrangeSong();
    for (size_t i = 0; i < module.patterns.size(); ++i) module.orders.push_back(static_cast<uint8_t>(i));
    module.instruments = SynthesiseInstruments();
    CheckTiming(module);
    return WriteXm(module);
}
