// Turns a section of the score (chords per bar, a melody, a style per part)
// into one XM pattern: drums, bass, arpeggio, pad chords, lead with a second
// voice, and a high sparkle line, each on its own channel.
#pragma once

#include <cstdint>
#include <vector>

#include "mkdata/music_xm_writer.h"

constexpr int kRowsPerBar = 16;  // a row is a sixteenth note

enum MusicChannel : int {
    kChKick,
    kChSnare,   // snare and toms
    kChHat,
    kChCrash,
    kChBass,
    kChLead,
    kChSecond,  // echo or harmony of the lead
    kChArp,
    kChPad1,
    kChPad2,
    kChPad3,
    kChSparkle,
    kMusicChannels,
};

enum class DrumStyle { None, OffbeatHats, Groove, HalfTime, Build, Drive, Broken, Ending };
enum class BassStyle { None, Held, Eighths, Octaves, Drive, Ending };
enum class ArpStyle { None, Eighth, Sixteenth, SixteenthHigh };
enum class SecondVoice { None, Echo, ThirdBelow };

struct Section {
    int bars;
    const char* chords;  // one per bar: "Am F C G"; majors, "m" minors, "sus4"
    int keyTonic;        // pitch class of the natural-minor key, for harmony
    DrumStyle drums;
    BassStyle bass;
    ArpStyle arp;
    int arpVolume;
    int padVolume;       // 0: pads released at the start of the section
    const char* lead;    // "A4/3 C#5/2 r/4 | ...": note or rest / rows; null: none
    int leadVolume;
    SecondVoice second;
    bool crash;          // cymbal on the first row
    bool sparkle;
    int releaseRow;      // every tonal part keys off here; -1: never
    int levelFrom;       // loudness of every part in percent, first row
    int levelTo;         // ... and last row
};

struct Chord {
    int root;                // pitch class, C = 0
    std::vector<int> tones;  // semitones above the root
};

// Throws std::invalid_argument on a malformed chord, note or melody, or a
// melody whose lengths do not fill the section bar by bar.
Chord ParseChord(const char* name);
std::vector<Chord> ParseChords(const char* names, int bars);

// MIDI-style pitch (C-4 = 60) to XM note (C-4 = 49).
uint8_t XmNote(int pitch);

XmPattern ArrangeSection(const Section& section);

// Lets every channel die away: from `fromRow` each row slides the channel's
// volume down by the next of `slides` per tick (the last repeats), and from
// `silentRow` on every channel is at volume 0, whatever still rings.
void FadeToSilence(XmPattern& pattern, int fromRow, const std::vector<int>& slides, int silentRow);
