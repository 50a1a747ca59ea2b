#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "mkdata/music_arranger.h"
#include "mkdata/music_instruments.h"

namespace {

// A quiet two-bar section: only what a test switches on is written.
Section Bare(const char* chords = "Am Am")
{
    return Section{2, chords, 9, DrumStyle::None, BassStyle::None, ArpStyle::None, 0, 0,
                   nullptr, 0, SecondVoice::None, false, false, -1, 100, 100};
}

TEST(MusicArranger, ParsesChords)
{
    struct Case { const char* name; int root; std::vector<int> tones; };
    const Case cases[] = {
        {"C", 0, {0, 4, 7}},     {"Am", 9, {0, 3, 7}},   {"F#", 6, {0, 4, 7}},
        {"F#m", 6, {0, 3, 7}},   {"Bb", 10, {0, 4, 7}},  {"Esus4", 4, {0, 5, 7}},
        {"Cb", 11, {0, 4, 7}},
    };
    for (const Case& c : cases) {
        Chord chord = ParseChord(c.name);
        EXPECT_EQ(c.root, chord.root) << c.name;
        EXPECT_EQ(c.tones, chord.tones) << c.name;
    }
    for (const char* bad : {"H", "am", "Cmaj9", "", "C##"}) EXPECT_THROW(ParseChord(bad), std::invalid_argument) << bad;
    EXPECT_THROW(ParseChords("Am F C", 4), std::invalid_argument);
}

TEST(MusicArranger, XmNoteNumbers)
{
    EXPECT_EQ(49, XmNote(60));  // C-4
    EXPECT_EQ(58, XmNote(69));  // A-4
    EXPECT_EQ(1, XmNote(12));
    EXPECT_EQ(96, XmNote(107));
    EXPECT_THROW(XmNote(11), std::invalid_argument);
    EXPECT_THROW(XmNote(108), std::invalid_argument);
}

TEST(MusicArranger, RejectsMelodiesThatDoNotFitTheBars)
{
    const char* bad[] = {
        "A4/16 | A4/15",         // one row short
        "A4/16 | A4/17",         // one row over
        "A4/15 | A4/17",         // bar line inside a note
        "A4/16 A4/0 | A4/16",    // zero length
        "A4 | A4/16",            // no length
        "H4/16 | A4/16",         // no such note
        "A/16 | A4/16",          // no octave
    };
    for (const char* melody : bad) {
        Section s = Bare();
        s.lead = melody;
        EXPECT_THROW(ArrangeSection(s), std::invalid_argument) << melody;
    }
}

TEST(MusicArranger, LeadWithEchoAndRests)
{
    Section s = Bare();
    s.lead = "A4/4 r/4 C5/8 | E5/13 D5/3";
    s.leadVolume = 40;
    s.second = SecondVoice::Echo;
    XmPattern p = ArrangeSection(s);
    struct Expect { int row; int channel; uint8_t note; };
    const Expect cells[] = {
        {0, kChLead, 58},  {4, kChLead, kXmKeyOff}, {8, kChLead, 61},   {16, kChLead, 65}, {29, kChLead, 63},
        {3, kChSecond, 58}, {7, kChSecond, kXmKeyOff}, {11, kChSecond, 61}, {19, kChSecond, 65},
    };
    for (const Expect& e : cells) EXPECT_EQ(e.note, p.At(e.row, e.channel).note) << e.row << "/" << e.channel;
    // 40 at the mix's gain of 1.3; the echo at 45% of the lead.
    EXPECT_EQ(kXmVolumeSet + 52, p.At(0, kChLead).volume);
    EXPECT_EQ(kXmVolumeSet + 23, p.At(3, kChSecond).volume);
    EXPECT_EQ(kInsLead, p.At(3, kChSecond).instrument);
    // The echo of D5 would fall on row 32, past the pattern: dropped.
    for (int row = 20; row < 32; ++row) EXPECT_EQ(0, p.At(row, kChSecond).note) << row;
}

TEST(MusicArranger, HarmonyIsADiatonicThirdBelow)
{
    Section s = Bare("Bm Bm");
    s.keyTonic = 11;  // B minor
    s.lead = "F#5/4 D5/4 B4/4 C#6/4 | A5/4 G5/4 E5/4 A#5/4";
    s.leadVolume = 40;
    s.second = SecondVoice::ThirdBelow;
    XmPattern p = ArrangeSection(s);
    // F#-D, D-B, B-G, C#-A, A-F#, G-E, E-C#; A# is outside the key: a major third.
    const int below[] = {74, 71, 67, 81, 78, 76, 73, 78};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(XmNote(below[i]), p.At(4 * i, kChSecond).note) << i;
}

TEST(MusicArranger, PadsHoldThroughARepeatedChord)
{
    Section s = Bare("Am Am");
    s.bars = 2;
    s.padVolume = 30;
    XmPattern p = ArrangeSection(s);
    // Close voicing from G-3 up: A-3 C-4 E-4.
    EXPECT_EQ(XmNote(57), p.At(0, kChPad1).note);
    EXPECT_EQ(XmNote(60), p.At(0, kChPad2).note);
    EXPECT_EQ(XmNote(64), p.At(0, kChPad3).note);
    EXPECT_EQ(0, p.At(16, kChPad1).note);

    s.chords = "Am F";
    p = ArrangeSection(s);
    EXPECT_EQ(XmNote(57), p.At(16, kChPad1).note);  // F: A-3 C-4 F-4
    EXPECT_EQ(XmNote(65), p.At(16, kChPad3).note);

    s.padVolume = 0;  // no pads: whatever still sounds is released
    p = ArrangeSection(s);
    EXPECT_EQ(kXmKeyOff, p.At(0, kChPad2).note);
}

TEST(MusicArranger, DynamicsScaleEveryPartAlongTheSection)
{
    Section s = Bare();
    s.drums = DrumStyle::Drive;
    s.levelFrom = 50;
    s.levelTo = 100;
    XmPattern p = ArrangeSection(s);
    // Kick level 49: 50% on row 0 gives 25, 75% on row 16 gives 37; both are
    // then raised by the mix's 1.3, rounded.
    EXPECT_EQ(kXmVolumeSet + 33, p.At(0, kChKick).volume);
    EXPECT_EQ(kXmVolumeSet + 48, p.At(16, kChKick).volume);
}

TEST(MusicArranger, ReleaseRowKeysOffEveryTonalPart)
{
    Section s = Bare();
    s.bass = BassStyle::Eighths;
    s.arp = ArpStyle::Sixteenth;
    s.arpVolume = 20;
    s.padVolume = 30;
    s.drums = DrumStyle::Drive;
    s.releaseRow = 20;
    XmPattern p = ArrangeSection(s);
    for (int ch = kChBass; ch < kMusicChannels; ++ch) EXPECT_EQ(kXmKeyOff, p.At(20, ch).note) << ch;
    EXPECT_EQ(kInsKick, p.At(20, kChKick).instrument);  // drums play on
}

TEST(MusicArranger, BuildSnareDoublesEachBarAndSwells)
{
    Section s = Bare("F G A F#");
    s.bars = 4;
    s.drums = DrumStyle::Build;
    XmPattern p = ArrangeSection(s);
    const int expectedHits[4] = {4, 8, 16, 16};
    int previous = 0;
    for (int bar = 0; bar < 4; ++bar) {
        int hits = 0;
        for (int r = 0; r < kRowsPerBar; ++r) {
            const XmCell& c = p.At(bar * kRowsPerBar + r, kChSnare);
            if (c.instrument != kInsSnare) continue;
            ++hits;
            EXPECT_GE(c.volume, previous) << bar << ":" << r;
            previous = c.volume;
        }
        EXPECT_EQ(expectedHits[bar], hits) << bar;
    }
}

}  // namespace

TEST(MusicArranger, FadeToSilenceSlidesEveryChannelDownThenSilencesIt)
{
    Section s = Bare("Bm");
    s.bars = 1;
    s.chords = "Bm";
    s.drums = DrumStyle::Ending;
    s.bass = BassStyle::Ending;
    s.padVolume = 30;
    s.crash = true;
    s.releaseRow = 3;
    XmPattern p = ArrangeSection(s);
    const XmPattern before = p;
    FadeToSilence(p, 2, {3, 1}, 6);
    for (int ch = 0; ch < kMusicChannels; ++ch) {
        SCOPED_TRACE(ch);
        for (int row = 0; row < 2; ++row) EXPECT_EQ(before.At(row, ch).volume, p.At(row, ch).volume);
        EXPECT_EQ(kXmVolumeSlideDown + 3, p.At(2, ch).volume);
        for (int row = 3; row < 6; ++row) EXPECT_EQ(kXmVolumeSlideDown + 1, p.At(row, ch).volume) << row;
        for (int row = 6; row < p.rows; ++row) EXPECT_EQ(kXmVolumeSet, p.At(row, ch).volume) << row;
        // The key-offs stay: the fade goes with the instruments' own release.
        EXPECT_EQ(before.At(3, ch).note, p.At(3, ch).note);
    }
    EXPECT_EQ(kXmKeyOff, p.At(3, kChLead).note);

    // A note struck inside the fade would start at full volume: refused, as
    // are rows outside the pattern and slides the volume column cannot hold.
    XmPattern struck = before;
    EXPECT_THROW(FadeToSilence(struck, 0, {1}, 6), std::invalid_argument);
    for (auto [from, slide, silent] : {std::tuple{2, 1, 16}, {7, 1, 6}, {2, 16, 6}, {2, -1, 6}}) {
        XmPattern q = before;
        EXPECT_THROW(FadeToSilence(q, from, {slide}, silent), std::invalid_argument) << from << " " << slide;
    }
}
