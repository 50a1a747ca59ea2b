/*
 * Pins down the XM writer byte by byte on a small fixed module: the song header, the packing of
 * pattern cells and the 16-bit delta-encoded sample data. libopenmpt must then load the output
 * with no log messages and report the same structure and length. Each test calls WriteXm afresh on
 * its own copy from TinyModule. Further cases check that invalid modules throw
 * std::invalid_argument, and that XmPattern's row edits keep every channel of a row together and
 * refuse bad ranges without changing anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "mkdata/music_xm_writer.h"
#include "music_render.h"
#include "support/little_endian.h"

namespace {

// Sets only the names and the sample data; every other instrument field keeps its default.
XmInstrument TinyInstrument(const char* name, std::vector<int16_t> data)
{
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = std::move(data);
    return ins;
}

// Two channels, two patterns, one instrument: small enough to check by byte.
XmModule TinyModule()
{
    XmModule m;
    m.name = "tiny";
    m.tracker = "test";
    m.channels = 2;
    m.speed = 5;
    m.bpm = 140;
    // Written at offset 66, and at most song length minus one (see "restart past the end").
    m.restartPosition = 1;
    // Three orders give a song length of 3, and pattern 0 is played twice.
    m.orders = {0, 1, 0};
    XmPattern a(4, 2);
    a.At(0, 0) = {49, 1, 0x50, 0x0C, 0x20};  // all five fields
    a.At(1, 1) = {58, 0, 0x30, 0, 0};        // note and volume only
    // Only the note field is set, so the cell packs as 0x81 followed by the key-off value.
    a.At(3, 0).note = kXmKeyOff;
    m.patterns.push_back(a);
    m.patterns.push_back(XmPattern(2, 2));
    // The values are chosen so that two deltas overflow 16 bits: 32767 - (-1000) = 33767 and
    // -32768 - 32767 = -65535.
    m.instruments.push_back(TinyInstrument("tone", {0, 1000, -1000, 32767, -32768}));
    return m;
}

// The size field counts from its own offset, so the first pattern header starts at 60 + 276.
constexpr size_t kSongHeader = 60;  // where the song header's size field sits

TEST(XmWriter, SongHeaderFields)
{
    std::vector<uint8_t> b = WriteXm(TinyModule());
    // The 17-byte ID text is followed by the 20-byte name, so 21 bytes cover the ID and "tiny".
    // The 0x1A marker follows at 37, and the tracker name starts at 38.
    EXPECT_EQ(0, std::memcmp(b.data(), "Extended Module: tiny", 21));
    EXPECT_EQ(0x1A, b[37]);
    EXPECT_EQ(0, std::memcmp(b.data() + 38, "test", 4));
    struct Field { size_t at; int bytes; uint32_t value; const char* what; };
    // 276 is the 4-byte size field, eight 2-byte fields and the 256-byte order table. Entries past
    // the song length are written as 0.
    const Field fields[] = {
        {58, 2, 0x0104, "version"},      {60, 4, 276, "header size"},
        {64, 2, 3, "song length"},       {66, 2, 1, "restart position"},
        {68, 2, 2, "channels"},          {70, 2, 2, "patterns"},
        {72, 2, 1, "instruments"},       {74, 2, 1, "linear frequency flag"},
        {76, 2, 5, "speed"},             {78, 2, 140, "tempo"},
        {80, 1, 0, "order 0"},           {81, 1, 1, "order 1"},
        {82, 1, 0, "order 2"},           {83, 1, 0, "unused order entry"},
    };
    for (const Field& f : fields) EXPECT_EQ(f.value, ReadLe(b, f.at, f.bytes)) << f.what;
}

TEST(XmWriter, PatternCellsArePackedByTheFieldsPresent)
{
    std::vector<uint8_t> b = WriteXm(TinyModule());
    size_t p = kSongHeader + 276;
    // The pattern header is 9 bytes long: header length (4), packing type (1), row count (2) and
    // packed size (2).
    EXPECT_EQ(9u, ReadLe(b, p, 4));
    EXPECT_EQ(4u, ReadLe(b, p + 5, 2));  // rows
    // A packed cell starts with a flag byte that has bit 7 set, and its low bits select the note
    // (1), volume (4) and so on. 0x85 is 0x80|1|4. A cell with all five fields is stored raw,
    // since a first byte below 0x80 is read as the note.
    const std::vector<uint8_t> expected = {
        49, 1, 0x50, 0x0C, 0x20,  // row 0: a full cell is stored unpacked
        0x80,                     //        empty
        0x80,                     // row 1
        0x85, 58, 0x30,           //        note and volume
        0x80, 0x80,               // row 2
        0x81, kXmKeyOff,          // row 3: key off
        0x80,
    };
    ASSERT_EQ(expected.size(), ReadLe(b, p + 7, 2));
    EXPECT_EQ(expected, std::vector<uint8_t>(b.begin() + p + 9, b.begin() + p + 9 + expected.size()));
    // The empty second pattern still stores one flag byte per cell.
    size_t q = p + 9 + expected.size();
    EXPECT_EQ(2u, ReadLe(b, q + 5, 2));
    EXPECT_EQ(4u, ReadLe(b, q + 7, 2));
}

TEST(XmWriter, SampleDataIsDeltaEncodedWithWrap)
{
    std::vector<uint8_t> b = WriteXm(TinyModule());
    // The sample is the last thing in the file, so its 10 data bytes are the final 10.
    ASSERT_GE(b.size(), 10u);
    // 0, +1000, -2000, +33767 and -65535 wrap to 16-bit deltas.
    const uint16_t deltas[] = {0, 1000, static_cast<uint16_t>(-2000), static_cast<uint16_t>(33767), 1};
    size_t at = b.size() - 10;
    for (uint16_t d : deltas) {
        EXPECT_EQ(d, ReadLe(b, at, 2)) << "at " << at;
        at += 2;
    }
    // The sample header just before: length in bytes, 16-bit flag.
    size_t header = b.size() - 10 - 40;
    EXPECT_EQ(10u, ReadLe(b, header, 4));
    EXPECT_EQ(0x10u, b[header + 14]);
}

TEST(XmWriter, LibopenmptReadsItBackSilently)
{
    XmModule m = TinyModule();
    // Three points with the sustain index 2, so the envelope is written and parsed, not left
    // empty.
    m.instruments[0].volumeEnvelope = {{{0, 64}, {10, 32}, {20, 32}}, 2};
    m.instruments[0].sample.loop = true;
    // The loop covers frames 1 to 4 and so ends exactly on the fifth and last frame.
    m.instruments[0].sample.loopStart = 1;
    m.instruments[0].sample.loopLength = 4;
    std::vector<uint8_t> bytes = WriteXm(m);
    std::string log;
    int error = 0;
    // This goes through the C loader so that any warning in the log fails the test.
    openmpt_module* c = LoadModule(bytes, log, error);
    ASSERT_NE(nullptr, c) << log;
    EXPECT_EQ(OPENMPT_ERROR_OK, error);
    EXPECT_EQ("", log);
    openmpt_module_destroy(c);

    openmpt::module mod(bytes);
    EXPECT_EQ(3, mod.get_num_orders());
    EXPECT_EQ(2, mod.get_num_patterns());
    EXPECT_EQ(2, mod.get_num_channels());
    ASSERT_EQ(1, mod.get_num_instruments());
    EXPECT_EQ("tone", mod.get_instrument_names()[0]);
    EXPECT_EQ(4, mod.get_pattern_num_rows(0));
    EXPECT_EQ(1, mod.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_instrument));
    EXPECT_EQ(0x20, mod.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_parameter));
    // A-4 is nine semitones above C-4, whatever the reader's octave numbering.
    EXPECT_EQ(9, mod.get_pattern_row_channel_command(0, 1, 1, openmpt::module::command_note) -
                     mod.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_note));
    // 4 rows at speed 5, 2 rows, 4 rows again; 2.5/140 s a tick.
    EXPECT_NEAR(10 * 5 * 2.5 / 140, mod.get_duration_seconds(), 1e-3);
}

TEST(XmWriter, RejectsWhatTheFormatCannotHold)
{
    // Each case spoils a fresh TinyModule in one way, so that exactly one rule is broken.
    struct Case { const char* what; void (*spoil)(XmModule&); };
    const Case cases[] = {
        {"order names a missing pattern", [](XmModule& m) { m.orders.push_back(2); }},
        {"empty order list", [](XmModule& m) { m.orders.clear(); }},
        {"restart past the end", [](XmModule& m) { m.restartPosition = 3; }},
        {"pattern of 257 rows", [](XmModule& m) { m.patterns[1] = XmPattern(257, 2); }},
        {"pattern channel mismatch", [](XmModule& m) { m.patterns[1] = XmPattern(4, 3); }},
        {"note past key off", [](XmModule& m) { m.patterns[0].At(0, 1).note = 98; }},
        {"13 envelope points", [](XmModule& m) {
             for (uint16_t i = 0; i < 13; ++i) m.instruments[0].volumeEnvelope.points.push_back({i, 10});
         }},
        {"envelope value above 64", [](XmModule& m) { m.instruments[0].volumeEnvelope.points = {{0, 65}}; }},
        {"envelope ticks not rising", [](XmModule& m) {
             // Ticks must rise strictly; a repeated tick 5 is refused.
             m.instruments[0].volumeEnvelope.points = {{0, 64}, {5, 0}, {5, 10}};
         }},
        {"sustain past the points", [](XmModule& m) {
             // A single point has only index 0, so sustain 1 points past it.
             m.instruments[0].volumeEnvelope = {{{0, 64}}, 1};
         }},
        {"loop past the sample", [](XmModule& m) {
             m.instruments[0].sample.loop = true;
             // 3 + 3 = 6 exceeds the 5 sample frames.
             m.instruments[0].sample.loopStart = 3;
             m.instruments[0].sample.loopLength = 3;
         }},
        {"33 channels", [](XmModule& m) { m.channels = 33; }},
        {"tempo 31", [](XmModule& m) { m.bpm = 31; }},
    };
    for (const Case& c : cases) {
        XmModule m = TinyModule();
        c.spoil(m);
        EXPECT_THROW(WriteXm(m), std::invalid_argument) << c.what;
    }
}

}  // namespace

// Rows are taken out, put in and copied whole, every channel with them.
TEST(XmWriter, RowSurgeryMovesWholeRows)
{
    auto numbered = [] {
        XmPattern p(4, 2);
        for (int row = 0; row < 4; ++row)
            for (int ch = 0; ch < 2; ++ch) p.At(row, ch).note = static_cast<uint8_t>(10 * (row + 1) + ch);
        return p;
    };
    auto notes = [](const XmPattern& p) {
        std::vector<int> out;
        for (const XmCell& c : p.cells) out.push_back(c.note);
        // After each edit the cell count must still equal rows × channels.
        EXPECT_EQ(p.cells.size(), static_cast<size_t>(p.rows) * p.channels);
        return out;
    };
    struct Case { const char* what; void (*edit)(XmPattern&); std::vector<int> expected; };
    const Case cases[] = {
        {"erase the middle", [](XmPattern& p) { p.EraseRows(1, 2); }, {10, 11, 40, 41}},
        {"erase nothing", [](XmPattern& p) { p.EraseRows(4, 0); }, {10, 11, 20, 21, 30, 31, 40, 41}},
        {"insert at the top", [](XmPattern& p) { p.InsertEmptyRows(0, 1); }, {0, 0, 10, 11, 20, 21, 30, 31, 40, 41}},
        {"insert at the end", [](XmPattern& p) { p.InsertEmptyRows(4, 1); }, {10, 11, 20, 21, 30, 31, 40, 41, 0, 0}},
        {"append own rows", [](XmPattern& p) { p.AppendRows(p, 2, 2); },
         {10, 11, 20, 21, 30, 31, 40, 41, 30, 31, 40, 41}},
        {"clear a row", [](XmPattern& p) { p.ClearRow(3); }, {10, 11, 20, 21, 30, 31, 0, 0}},
    };
    for (const Case& c : cases) {
        XmPattern p = numbered();
        c.edit(p);
        EXPECT_EQ(c.expected, notes(p)) << c.what;
    }
    XmPattern p = numbered();
    // Rows 3 and 4 are asked for, but the pattern has only rows 0 to 3.
    EXPECT_THROW(p.EraseRows(3, 2), std::invalid_argument);
    EXPECT_THROW(p.InsertEmptyRows(5, 1), std::invalid_argument);
    // The source has 3 channels against 2.
    EXPECT_THROW(p.AppendRows(XmPattern(4, 3), 0, 1), std::invalid_argument);
    EXPECT_THROW(p.ClearRow(-1), std::invalid_argument);
    // All four refused edits above were made on p, which must still equal a fresh pattern.
    EXPECT_EQ(notes(numbered()), notes(p)) << "a refused edit changes nothing";
}
