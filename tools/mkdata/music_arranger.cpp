/*
 * Turns one score section into one XM pattern. ArrangeSection parses the section's chords and
 * sizes the pattern, then writes drums, bass, harmony and lead in turn through one Writer. The
 * Writer drops rows outside the pattern and scales every volume by the section's loudness ramp.
 * Parts write to separate channels, so their order only matters for the final key-off row, which
 * is written last. Any malformed chord, note or melody throws through Fail, so a bad score stops
 * the whole module. FadeToSilence then works on a finished pattern.
 */
#include "mkdata/music_arranger.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "mkdata/music_instruments.h"

namespace {

// With 16 rows per bar, 3 rows is three sixteenths.
constexpr int kEchoDelayRows = 3;  // a dotted eighth

// Stereo placement of the channels that share an instrument.
constexpr uint8_t kPan[kMusicChannels] = {0, 0, 0, 0, 0, 0x78, 0xB0, 0x58, 0x48, 0x80, 0xB8, 0xA8};

// Registers: the lowest pitch each part may place a chord tone at (12 wide).
constexpr int kBassFloor = 28;     // E-1
constexpr int kPadFloor = 55;      // G-3
constexpr int kArpFloor = 64;      // E-4
constexpr int kSparkleFloor = 76;  // E-5

// A melody event that starts at row and lasts rows rows.
struct Note {
    int row;
    int pitch;  // -1: rest
    int rows;
};

// Every parse or range error throws std::invalid_argument, with the text prefixed "score: ".
[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("score: " + what); }

// Parts are balanced on a scale that tops out at 49; the mix then gains 30%
// so that the loudest moments of the song peak near -1 dBFS.
constexpr int kMixNumerator = 13;
constexpr int kMixDenominator = 10;

// Maps a part's level onto the XM volume column, gaining 30% with rounding. Level 49 gives (637 +
// 5) / 10 = 64, the top of the range, while level 50 gives 65 and fails. Negative levels clamp to
// 0.
uint8_t Volume(int level)
{
    if (level < 0) level = 0;
    const int v = (level * kMixNumerator + kMixDenominator / 2) / kMixDenominator;
    if (v > 64) Fail("level " + std::to_string(level) + " above the mix's range");
    return static_cast<uint8_t>(kXmVolumeSet + v);
}

// Reads "C", "F#", "Bb" from s at i; returns the pitch class.
int ParsePitchClass(const std::string& s, size_t& i)
{
    // Indexed from 'A', so A = 9 and C = 0. A flat adds 11, which is one semitone down after the
    // modulo: "Bb" gives (11 + 11) % 12 = 10, and "B#" gives 0.
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (i >= s.size() || s[i] < 'A' || s[i] > 'G') Fail("bad note name in \"" + s + "\"");
    int pc = kLetters[s[i++] - 'A'];
    if (i < s.size() && s[i] == '#') ++pc, ++i;
    else if (i < s.size() && s[i] == 'b') pc += 11, ++i;
    return pc % 12;
}

// "C#5" -> 73.
int ParsePitch(const std::string& s)
{
    size_t i = 0;
    int pc = ParsePitchClass(s, i);
    // Exactly one digit must follow the pitch class, so octaves run from 0 to 9, and a trailing
    // character or a negative octave fails.
    if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) Fail("bad octave in \"" + s + "\"");
    // For example, "A4" gives 12 * 5 + 9 = 69.
    return 12 * (s[i] - '0' + 1) + pc;
}

// Places pitch class pc at the one octave within [floor, floor + 11].
int InRegister(int pc, int floor) { return floor + ((pc - floor) % 12 + 12) % 12; }

// Each tone is placed in the 12-semitone window on its own, then sorted, which picks whatever
// inversion fits. For Am at the pad floor 55, the pitch classes 9, 0 and 4 land on 57, 60 and 64.
std::vector<int> Voicing(const Chord& chord, int floor)
{
    std::vector<int> notes;
    for (int t : chord.tones) notes.push_back(InRegister(chord.root + t, floor));
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Tokens are separated by whitespace, as "name/rows" or "|". "r" as a name is a rest with pitch
// -1. A length that atoi reads as 0 or less fails. The total must equal rows exactly.
std::vector<Note> ParseMelody(const char* text, int rows)
{
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int row = 0;
    while (in >> token) {
        if (token == "|") {
            // A bar line only checks that it falls on a multiple of kRowsPerBar; it takes up no
            // rows.
            if (row % kRowsPerBar) Fail("bar line off the beat in \"" + std::string(text) + "\"");
            continue;
        }
        size_t slash = token.find('/');
        if (slash == std::string::npos) Fail("note without length: " + token);
        std::string name = token.substr(0, slash);
        int length = std::atoi(token.c_str() + slash + 1);
        if (length <= 0) Fail("bad length: " + token);
        notes.push_back({row, name == "r" ? -1 : ParsePitch(name), length});
        row += length;
    }
    if (row != rows) Fail("melody fills " + std::to_string(row) + " of " + std::to_string(rows) + " rows");
    return notes;
}

// Two steps down the natural-minor scale; outside the scale, a major third.
int ThirdBelow(int pitch, int tonic)
{
    static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    // Example in A minor (tonic 9): C5 = 72 has degree 3, which is scale step 2. Two steps down is
    // step 0, degree 0, so the result is 72 - 3 = 69. For the tonic itself, step 5 (degree 8) is
    // four semitones below.
    int degree = ((pitch - tonic) % 12 + 12) % 12;
    for (int d = 0; d < 7; ++d) {
        if (kMinor[d] != degree) continue;
        int below = kMinor[(d + 5) % 7];
        return pitch - ((degree - below + 12) % 12);
    }
    return pitch - 4;
}

// Writes cells into one pattern on behalf of every part. Each volume goes first through the
// section's loudness ramp, then through Volume. Play only sets the note, instrument and volume
// fields, plus a pan effect where kPan is non-zero. Drum and Release clear the whole cell first.
class Writer {
public:
    Writer(XmPattern& p, int levelFrom, int levelTo) : p_(p), from_(levelFrom), to_(levelTo) {}

    void Play(int row, int channel, int pitch, uint8_t instrument, int volume)
    {
        // Rows outside the pattern are silently skipped; this is how echoes that run past the
        // section vanish.
        if (row < 0 || row >= p_.rows) return;
        XmCell& c = p_.At(row, channel);
        c.note = XmNote(pitch);
        c.instrument = instrument;
        c.volume = Volume(Dynamics(row, volume));
        // Entries 0 to 4 of kPan are zero, so the drum and bass channels never get a pan effect
        // here.
        if (kPan[channel]) {
            c.effect = kXmEffectPan;
            c.param = kPan[channel];
        }
    }
    void Drum(int row, int channel, uint8_t instrument, int volume, uint8_t note = kDrumNote)
    {
        if (row < 0 || row >= p_.rows) return;
        XmCell& c = p_.At(row, channel);
        c = XmCell{};
        c.note = note;
        c.instrument = instrument;
        c.volume = Volume(Dynamics(row, volume));
    }
    void Release(int row, int channel)
    {
        if (row < 0 || row >= p_.rows) return;
        XmCell& c = p_.At(row, channel);
        c = XmCell{};
        c.note = kXmKeyOff;
    }

private:
    // The section's loudness in percent, moving evenly from its first row to
    // its last.
    int Dynamics(int row, int level) const
    {
        // Integer arithmetic, so the last row falls just short of to_. From 60% to 100% over 64
        // rows, row 32 gives 80%, and a level of 40 then plays as (3200 + 50) / 100 = 32. Row 63
        // gives 99%.
        const int percent = from_ + (to_ - from_) * row / p_.rows;
        return (level * percent + 50) / 100;
    }

    XmPattern& p_;
    int from_;
    int to_;
};

// Goes bar by bar and row by row through the section's drum style. Several styles change their
// last bar into a fill. A later call on the same channel and row overwrites an earlier one.
void WriteDrums(Writer& w, const Section& s)
{
    for (int bar = 0; bar < s.bars; ++bar) {
        const bool last = bar == s.bars - 1;
        const int base = bar * kRowsPerBar;
        for (int r = 0; r < kRowsPerBar; ++r) {
            const int row = base + r;
            const bool beat = r % 4 == 0;
            switch (s.drums) {
            case DrumStyle::None:
                break;
            case DrumStyle::OffbeatHats:
                if (r == 0) w.Drum(row, kChKick, kInsKick, 32);
                if (r % 4 == 2) w.Drum(row, kChHat, kInsClosedHat, 28);
                if (last && r == 15) w.Drum(row, kChHat, kInsClosedHat, 18);
                break;
            case DrumStyle::Groove:
                if (beat || (bar % 2 == 1 && r == 14)) w.Drum(row, kChKick, kInsKick, beat ? 49 : 35);
                if (r == 4 || r == 12) w.Drum(row, kChSnare, kInsSnare, 48);
                if (r % 2 == 0) w.Drum(row, kChHat, kInsClosedHat, r % 4 == 2 ? 30 : 20);
                else if (r % 4 == 3) w.Drum(row, kChHat, kInsClosedHat, 12);
                // The snare roll swells: row 13 gives 24, and row 15 gives 40.
                if (last && r >= 13) w.Drum(row, kChSnare, kInsSnare, 16 + 8 * (r - 12));
                break;
            case DrumStyle::HalfTime:
                if (r == 0 || r == 10) w.Drum(row, kChKick, kInsKick, 48);
                if (r == 8) w.Drum(row, kChSnare, kInsSnare, 48);
                if (r % 2 == 0) w.Drum(row, kChHat, kInsClosedHat, 22);
                if (last && r >= 12) w.Drum(row, kChSnare, kInsSnare, 20 + 8 * (r - 12));
                break;
            case DrumStyle::Build: {
                // Snare hits double each bar while they swell towards the drop.
                static constexpr int kSpacing[4] = {4, 2, 1, 1};
                // Bars 0 and 1 hit every 4 and 2 rows, and later bars hit every row. The volume
                // rises with the row: over 4 bars, row 63 gives 20 + 1827 / 64 = 48, so it stays
                // under the mix limit of 49.
                const int spacing = kSpacing[bar < 4 ? bar : 3];
                if (beat) w.Drum(row, kChKick, kInsKick, 45);
                if (r % spacing == 0) w.Drum(row, kChSnare, kInsSnare, 20 + (row * 29) / (s.bars * kRowsPerBar));
                if (bar < 2 && r % 4 == 2) w.Drum(row, kChHat, kInsClosedHat, 24);
                break;
            }
            case DrumStyle::Drive:
                if (beat) w.Drum(row, kChKick, kInsKick, 49);
                if (r == 4 || r == 12) w.Drum(row, kChSnare, kInsSnare, 49);
                if (r % 4 == 2) w.Drum(row, kChHat, kInsOpenHat, 24);
                else w.Drum(row, kChHat, kInsClosedHat, r % 2 ? 14 : 24);
                if (last && r >= 13) w.Drum(row, kChSnare, kInsSnare, 24 + 8 * (r - 12));
                break;
            case DrumStyle::Broken:
                // The last bar drops the later kicks and the backbeats to make room for the snare
                // and tom fill.
                if (r == 0 || r == 6 || (r == 10 && !last) || (bar % 2 == 1 && r == 14 && !last))
                    w.Drum(row, kChKick, kInsKick, 48);
                if (!last && (r == 4 || r == 12)) w.Drum(row, kChSnare, kInsSnare, 48);
                if (!last && (r == 7 || r == 15)) w.Drum(row, kChSnare, kInsSnare, 14);
                if (r % 2 == 0) w.Drum(row, kChHat, r == 14 ? kInsOpenHat : kInsClosedHat, 22);
                if (last) {
                    // Tom run down from high to low over the last two beats.
                    static constexpr uint8_t kTomNotes[8] = {56, 0, 53, 0, 49, 49, 46, 44};
                    if (r == 4) w.Drum(row, kChSnare, kInsSnare, 48);
                    // The tom values are raw XM notes, written without XmNote; a zero entry leaves
                    // that row empty.
                    if (r >= 8 && kTomNotes[r - 8]) w.Drum(row, kChSnare, kInsTom, 48, kTomNotes[r - 8]);
                }
                break;
            case DrumStyle::Ending:
                if (bar == 0 && r == 0) w.Drum(row, kChKick, kInsKick, 49);
                break;
            }
        }
    }
    // One crash per section, at row 0, on its own channel.
    if (s.crash) w.Drum(0, kChCrash, kInsCrash, 40);
}

void WriteBass(Writer& w, const Section& s, const std::vector<Chord>& chords)
{
    for (int bar = 0; bar < s.bars; ++bar) {
        // Each bar's root is placed in the bass register, from 28 to 39, so the line never jumps
        // by more than 11 semitones between chords.
        const int root = InRegister(chords[bar].root, kBassFloor);
        const int base = bar * kRowsPerBar;
        const bool last = bar == s.bars - 1;
        for (int r = 0; r < kRowsPerBar; ++r) {
            const int row = base + r;
            switch (s.bass) {
            case BassStyle::None:
                break;
            case BassStyle::Held:
                if (r == 0) w.Play(row, kChBass, root, kInsBass, 46);
                break;
            case BassStyle::Eighths:
                if (r % 2 == 0) w.Play(row, kChBass, root, kInsBass, r % 4 ? 36 : 44);
                break;
            case BassStyle::Octaves:
                if (r % 2 == 0) w.Play(row, kChBass, root + (r % 4 ? 12 : 0), kInsBass, r % 4 ? 38 : 46);
                break;
            case BassStyle::Drive: {
                // Down the octave, seventh, fifth and fourth into the next phrase.
                static constexpr int kFill[4] = {12, 10, 7, 5};
                // Each beat plays root, rest, octave, root; -1 marks the rest. The volumes are 48
                // on the beat, 40 on the octave and 32 on the last sixteenth.
                static constexpr int kBeat[4] = {0, -1, 12, 0};
                // The last beat of the section replaces the pattern with the descending fill.
                if (last && r >= 12) {
                    w.Play(row, kChBass, root + kFill[r - 12], kInsBass, 44);
                } else if (kBeat[r % 4] >= 0) {
                    w.Play(row, kChBass, root + kBeat[r % 4], kInsBass, r % 4 == 0 ? 48 : r % 4 == 2 ? 40 : 32);
                }
                break;
            }
            case BassStyle::Ending:
                if (bar == 0 && r == 0) w.Play(row, kChBass, root, kInsBass, 48);
                break;
            }
        }
    }
}

void WriteHarmony(Writer& w, const Section& s, const std::vector<Chord>& chords)
{
    // Up and down through four notes: the three chord tones plus the lowest one an octave up.
    static constexpr int kArpOrder[6] = {0, 1, 2, 3, 2, 1};
    // step carries across bar lines, so the up-down figure runs on instead of restarting. Sixteen
    // steps a bar leave the next bar starting at index 16 % 6 = 4.
    int step = 0;
    for (int bar = 0; bar < s.bars; ++bar) {
        const int base = bar * kRowsPerBar;
        // Pads are struck again only when the root or the tones change, so a repeated chord keeps
        // ringing.
        const bool changed = bar == 0 || chords[bar].root != chords[bar - 1].root ||
                             chords[bar].tones != chords[bar - 1].tones;
        // Pads hold through bars of the same chord.
        std::vector<int> pad = Voicing(chords[bar], kPadFloor);
        for (int v = 0; v < 3; ++v) {
            const int channel = kChPad1 + v;
            // A silent pad section keys the three pad channels off once, at row 0, so pads from
            // the previous pattern stop.
            if (s.padVolume == 0 && bar == 0) w.Release(0, channel);
            // The modulo keeps three voices valid even for a chord with fewer tones.
            if (s.padVolume > 0 && changed) w.Play(base, channel, pad[v % pad.size()], kInsPad, s.padVolume);
        }

        std::vector<int> arp = Voicing(chords[bar], kArpFloor);
        arp.push_back(arp.front() + 12);
        const int lift = s.arp == ArpStyle::SixteenthHigh ? 12 : 0;
        const int every = s.arp == ArpStyle::Eighth ? 2 : 1;
        for (int r = 0; r < kRowsPerBar && s.arp != ArpStyle::None; r += every) {
            const int pitch = arp[kArpOrder[step++ % 6] % arp.size()] + lift;
            // Off-beat notes are 8 below arpVolume; any negative result is clamped to 0 by Volume.
            w.Play(base + r, kChArp, pitch, kInsPluck, r % 4 == 0 ? s.arpVolume : s.arpVolume - 8);
        }

        // Three high notes per bar, at rows 0, 6 and 12, each stepping two places through the
        // voicing and shifting by one each bar.
        if (s.sparkle) {
            std::vector<int> high = Voicing(chords[bar], kSparkleFloor);
            static constexpr int kRows[3] = {0, 6, 12};
            for (int i = 0; i < 3; ++i)
                w.Play(base + kRows[i], kChSparkle, high[(bar + i * 2) % high.size()], kInsPluck, i == 0 ? 26 : 18);
        }
    }
}

// The melody must fill the section exactly; ParseMelody throws otherwise.
void WriteLead(Writer& w, const Section& s)
{
    const int rows = s.bars * kRowsPerBar;
    if (!s.lead) {
        // With no lead, both lead channels are keyed off at row 0, so notes from the previous
        // pattern stop.
        w.Release(0, kChLead);
        w.Release(0, kChSecond);
        return;
    }
    for (const Note& n : ParseMelody(s.lead, rows)) {
        if (n.pitch < 0) w.Release(n.row, kChLead);
        else w.Play(n.row, kChLead, n.pitch, kInsLead, s.leadVolume);

        switch (s.second) {
        case SecondVoice::None:
            break;
        case SecondVoice::Echo: {
            // Echoes that would fall past the pattern are dropped: a jump into
            // the next position must not start with the tail of this one.
            const int row = n.row + kEchoDelayRows;
            // A rest is echoed too, as a key-off three rows later, so the echo stops in step with
            // the lead.
            if (n.pitch < 0) w.Release(row, kChSecond);
            else w.Play(row, kChSecond, n.pitch, kInsLead, s.leadVolume * 45 / 100);
            break;
        }
        case SecondVoice::ThirdBelow:
            if (n.pitch < 0) w.Release(n.row, kChSecond);
            else w.Play(n.row, kChSecond, ThirdBelow(n.pitch, s.keyTonic), kInsLead, s.leadVolume * 70 / 100);
            break;
        }
    }
    // Keys off any second voice still ringing from the previous pattern.
    if (s.second == SecondVoice::None) w.Release(0, kChSecond);
}

}  // namespace

// Only major (no suffix), "m" and "sus4" are known; each gives three tones.
Chord ParseChord(const char* name)
{
    std::string s(name);
    size_t i = 0;
    Chord chord;
    chord.root = ParsePitchClass(s, i);
    std::string kind = s.substr(i);
    if (kind.empty()) chord.tones = {0, 4, 7};
    else if (kind == "m") chord.tones = {0, 3, 7};
    else if (kind == "sus4") chord.tones = {0, 5, 7};
    else Fail("unknown chord \"" + s + "\"");
    return chord;
}

// Exactly one chord per bar; any other count throws.
std::vector<Chord> ParseChords(const char* names, int bars)
{
    std::vector<Chord> chords;
    std::istringstream in(names);
    std::string token;
    while (in >> token) chords.push_back(ParseChord(token.c_str()));
    if (static_cast<int>(chords.size()) != bars)
        Fail(std::to_string(chords.size()) + " chords for " + std::to_string(bars) + " bars");
    return chords;
}

uint8_t XmNote(int pitch)
{
    // For example, C-4 = 60 becomes 49. Valid pitches are therefore 12 to 107.
    const int note = pitch - 11;
    if (note < 1 || note > 96) Fail("pitch " + std::to_string(pitch) + " outside the XM range");
    return static_cast<uint8_t>(note);
}

XmPattern ArrangeSection(const Section& section)
{
    // XM patterns hold at most 256 rows, which is 16 bars at 16 rows each.
    if (section.bars < 1 || section.bars * kRowsPerBar > 256) Fail("section length outside 1..16 bars");
    XmPattern pattern(section.bars * kRowsPerBar, kMusicChannels);
    Writer w(pattern, section.levelFrom, section.levelTo);
    std::vector<Chord> chords = ParseChords(section.chords, section.bars);
    WriteDrums(w, section);
    WriteBass(w, section, chords);
    WriteHarmony(w, section, chords);
    WriteLead(w, section);
    // This runs after every part, so the key-off overwrites any note on that row of channels
    // kChBass onward; the drum channels are left alone.
    if (section.releaseRow >= 0) {
        for (int ch = kChBass; ch < kMusicChannels; ++ch) w.Release(section.releaseRow, ch);
    }
    return pattern;
}

void FadeToSilence(XmPattern& pattern, int fromRow, const std::vector<int>& slides, int silentRow)
{
    // slides may not be empty, because its last entry repeats for every later row.
    if (fromRow < 0 || fromRow > silentRow || silentRow >= pattern.rows || slides.empty())
        Fail("fade rows outside the pattern");
    for (int row = fromRow; row < pattern.rows; ++row) {
        const size_t step = static_cast<size_t>(row - fromRow);
        // With slides {1, 2, 4}, the first three rows slide by 1, 2 and 4, and every row after
        // that by 4.
        const int slide = slides[std::min(step, slides.size() - 1)];
        if (slide < 0 || slide > 15) Fail("fade slide " + std::to_string(slide) + " outside 0..15");
        for (int ch = 0; ch < pattern.channels; ++ch) {
            XmCell& c = pattern.At(row, ch);
            // A new note inside the fade would sound over it, so any note other than a key-off
            // throws.
            if (c.note && c.note != kXmKeyOff) Fail("a note inside the fade");
            // From silentRow on, the volume column is set to 0. Before that, a slide of 0 leaves
            // the cell's volume as it is.
            if (row >= silentRow) c.volume = kXmVolumeSet;
            else if (slide > 0) c.volume = static_cast<uint8_t>(kXmVolumeSlideDown + slide);
        }
    }
}
