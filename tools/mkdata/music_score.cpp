#include "mkdata/compose_module.h"

#include "mkdata/music_arranger.h"
#include "mkdata/music_instruments.h"
#include "mkdata/music_xm_writer.h"

namespace {

// 134 BPM in sixteenths: six ticks of 2.5/134 s make a row of 111.9 ms. The
// demo sends the song to position 7 about 38 s in; positions 0-6 last 352
// rows (39.4 s), so the jump lands in the last bar of the build, never just
// after the song has reached the drop by itself.
constexpr int kSpeed = 6;
constexpr int kBpm = 134;
constexpr int kDropPosition = 7;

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
constexpr const char* kLastNote = "B5/16 | r/16";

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
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::SixteenthHigh, 22, 26,  kHook2,     44, V::ThirdBelow, false, true,  -1, 100, 100},
    {4, "Bm G D A",       kB, D::Drive,       B::Drive,   A::Sixteenth,     24, 28,  kFinale,    44, V::ThirdBelow, false, true,  -1, 100, 100},
    {2, "Bm Bm",          kB, D::Ending,      B::Ending,  A::None,          0,  30,  kLastNote,  40, V::None,       true,  false, 24, 100, 100},
};

}  // namespace

std::vector<uint8_t> ComposeModule()
{
    XmModule module;
    module.name = "murmelin";
    module.tracker = "velmora mkdata";
    module.channels = kMusicChannels;
    module.speed = kSpeed;
    module.bpm = kBpm;
    // Should the song outlast the demo, it loops back to the drop.
    module.restartPosition = kDropPosition;
    for (const Section& section : kSong) {
        module.orders.push_back(static_cast<uint8_t>(module.patterns.size()));
        module.patterns.push_back(ArrangeSection(section));
    }
    module.instruments = SynthesiseInstruments();
    return WriteXm(module);
}
