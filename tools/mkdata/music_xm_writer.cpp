/*
 * Serialises an in-memory module to XM bytes in little-endian order: the song header and order
 * table, then each pattern packed, then each instrument with one sample header and delta-coded
 * 16-bit sample data. All module-wide limits are checked before any byte is written, and
 * per-pattern and per-instrument checks run as each is written, so a failed check throws and no
 * bytes are returned. The XmPattern row methods edit the row-major cell vector and keep rows in
 * step with it.
 */
#include "mkdata/music_xm_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// 4 for the size field, eight 16-bit fields (16) and the 256-byte order table.
constexpr uint32_t kSongHeaderSize = 276;       // counted from its own size field
constexpr uint32_t kPatternHeaderSize = 9;
// 29 bytes of name and counts, 4 for the sample header size, 96 map, 96 for two envelopes, 16 of
// envelope and vibrato bytes, 22 reserved.
constexpr uint32_t kInstrumentHeaderSize = 263; // with the sample-map part
constexpr uint32_t kSampleHeaderSize = 40;
constexpr int kMaxEnvelopePoints = 12;

class ByteSink {
public:
    // Only the low byte is kept; U16 and U32 write the low part first.
    void U8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Zero-padded, silently truncated to the field.
    void Text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void Append(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

void Require(bool ok, const char* what)
{
    if (!ok) throw std::invalid_argument(std::string("XM writer: ") + what);
}

// A cell with all five fields is stored as is; otherwise a flag byte with
// bit 7 set says which fields follow.
std::vector<uint8_t> PackPattern(const XmPattern& pattern)
{
    std::vector<uint8_t> out;
    for (const XmCell& c : pattern.cells) {
        // Each nonzero field sets one bit. A cell with only note and instrument gives mask 3,
        // written as 0x83 and two bytes; an empty cell is the single byte 0x80.
        uint8_t mask = (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                       (c.effect ? 8 : 0) | (c.param ? 16 : 0);
        // Five raw bytes are shorter than a flag and five. The first raw byte is a note of at most
        // 97, so its bit 7 stays clear and it cannot be mistaken for a flag.
        if (mask == 31) {
            out.insert(out.end(), {c.note, c.instrument, c.volume, c.effect, c.param});
            continue;
        }
        out.push_back(static_cast<uint8_t>(0x80 | mask));
        if (c.note) out.push_back(c.note);
        if (c.instrument) out.push_back(c.instrument);
        if (c.volume) out.push_back(c.volume);
        if (c.effect) out.push_back(c.effect);
        if (c.param) out.push_back(c.param);
    }
    return out;
}

void WriteEnvelopePoints(ByteSink& sink, const XmEnvelope& env)
{
    // Always writes 12 points, 48 bytes, padding unused slots with zeros.
    for (int i = 0; i < kMaxEnvelopePoints; ++i) {
        bool used = i < static_cast<int>(env.points.size());
        sink.U16(used ? env.points[i].first : 0);
        sink.U16(used ? env.points[i].second : 0);
    }
}

uint8_t EnvelopeFlags(const XmEnvelope& env)
{
    if (env.points.empty()) return 0;
    // Bit 0 switches the envelope on; an index of -1 leaves the sustain or loop bit off.
    return 1 | (env.sustain >= 0 ? 2 : 0) | (env.loopStart >= 0 ? 4 : 0);
}

void WriteInstrument(ByteSink& sink, const XmInstrument& ins)
{
    const XmEnvelope& env = ins.volumeEnvelope;
    int count = static_cast<int>(env.points.size());
    Require(count <= kMaxEnvelopePoints, "more than 12 envelope points");
    // An index of -1 passes these checks, since it is below any count.
    Require(env.sustain < count && env.loopStart < count && env.loopEnd < count,
            "envelope index past its points");
    Require(env.points.empty() || env.points.front().first == 0, "envelope must start at tick 0");
    for (int i = 1; i < count; ++i)
        Require(env.points[i].first > env.points[i - 1].first, "envelope ticks must rise");
    for (const auto& p : env.points) Require(p.second <= 64, "envelope value above 64");
    const XmSample& s = ins.sample;
    Require(s.volume <= 64, "sample volume above 64");
    Require(!s.loop || (s.loopLength > 0 && s.loopStart + s.loopLength <= s.data.size()),
            "sample loop outside the sample");

    sink.U32(kInstrumentHeaderSize);
    sink.Text(ins.name, 22);
    sink.U8(0);  // type
    sink.U16(1); // samples
    sink.U32(kSampleHeaderSize);
    // The 96-byte note-to-sample map, all zero.
    sink.Zeros(96);  // every note plays sample 0
    WriteEnvelopePoints(sink, env);
    WriteEnvelopePoints(sink, XmEnvelope{});  // no panning envelope
    // The second byte is the panning envelope's point count, zero.
    sink.U8(count);
    sink.U8(0);
    sink.U8(env.sustain >= 0 ? env.sustain : 0);
    sink.U8(env.loopStart >= 0 ? env.loopStart : 0);
    sink.U8(env.loopEnd >= 0 ? env.loopEnd : 0);
    sink.Zeros(3);  // panning sustain and loop
    sink.U8(EnvelopeFlags(env));
    sink.U8(0);
    sink.U8(ins.vibratoType);
    sink.U8(ins.vibratoSweep);
    sink.U8(ins.vibratoDepth);
    sink.U8(ins.vibratoRate);
    sink.U16(ins.fadeout);
    sink.Zeros(22);  // reserved

    // Lengths and loop points count bytes, two per 16-bit frame.
    sink.U32(static_cast<uint32_t>(s.data.size() * 2));
    // Without a loop, both loop fields are written as zero.
    sink.U32(s.loop ? s.loopStart * 2 : 0);
    sink.U32(s.loop ? s.loopLength * 2 : 0);
    sink.U8(s.volume);
    sink.U8(static_cast<uint8_t>(s.finetune));
    // Bit 0 is a forward loop, 0x10 marks 16-bit data.
    sink.U8((s.loop ? 1 : 0) | 0x10);  // forward loop, 16-bit
    sink.U8(s.panning);
    sink.U8(static_cast<uint8_t>(s.relativeNote));
    sink.U8(0);
    sink.Text(s.name, 22);

    int16_t previous = 0;
    for (int16_t v : s.data) {
        // Deltas wrap in 16 bits, as the reader's running sum does.
        uint16_t delta = static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(previous));
        sink.U16(delta);
        previous = v;
    }
}

void RequireRows(const XmPattern& p, int first, int count)
{
    Require(first >= 0 && count >= 0 && first + count <= p.rows, "rows outside the pattern");
}

}  // namespace

void XmPattern::EraseRows(int first, int count)
{
    RequireRows(*this, first, count);
    const auto begin = cells.begin() + static_cast<ptrdiff_t>(first) * channels;
    cells.erase(begin, begin + static_cast<ptrdiff_t>(count) * channels);
    rows -= count;
}

void XmPattern::InsertEmptyRows(int at, int count)
{
    // Zero rows at `at` lets `at` equal rows, which inserts at the end.
    RequireRows(*this, at, 0);
    Require(count >= 0, "negative row count");
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(at) * channels, static_cast<size_t>(count) * channels,
                 XmCell{});
    rows += count;
}

void XmPattern::AppendRows(const XmPattern& from, int first, int count)
{
    Require(from.channels == channels, "appended rows have another channel count");
    RequireRows(from, first, count);
    // Copied first: `from` may be this pattern.
    const auto begin = from.cells.begin() + static_cast<ptrdiff_t>(first) * channels;
    // Inserting into `cells` can reallocate it, which would invalidate iterators into `from` when
    // it is this pattern.
    const std::vector<XmCell> copy(begin, begin + static_cast<ptrdiff_t>(count) * channels);
    cells.insert(cells.end(), copy.begin(), copy.end());
    rows += count;
}

void XmPattern::ClearRow(int row)
{
    RequireRows(*this, row, 1);
    std::fill_n(cells.begin() + static_cast<ptrdiff_t>(row) * channels, channels, XmCell{});
}

std::vector<uint8_t> WriteXm(const XmModule& module)
{
    Require(module.channels >= 1 && module.channels <= 32, "channel count outside 1..32");
    Require(!module.orders.empty() && module.orders.size() <= 256, "order list length outside 1..256");
    Require(module.patterns.size() <= 256, "more than 256 patterns");
    Require(module.instruments.size() <= 128, "more than 128 instruments");
    Require(module.speed >= 1 && module.speed <= 31, "speed outside 1..31");
    Require(module.bpm >= 32 && module.bpm <= 255, "tempo outside 32..255");
    Require(module.restartPosition >= 0 && module.restartPosition < static_cast<int>(module.orders.size()),
            "restart position past the order list");
    // Order entries are indices into patterns, so each must be below the pattern count.
    for (uint8_t o : module.orders) Require(o < module.patterns.size(), "order names a missing pattern");

    ByteSink sink;
    sink.Text("Extended Module: ", 17);
    sink.Text(module.name, 20);
    sink.U8(0x1A);
    sink.Text(module.tracker, 20);
    // Format version 1.04, written as the bytes 04 01.
    sink.U16(0x0104);
    sink.U32(kSongHeaderSize);
    sink.U16(static_cast<uint32_t>(module.orders.size()));
    sink.U16(module.restartPosition);
    sink.U16(module.channels);
    sink.U16(static_cast<uint32_t>(module.patterns.size()));
    sink.U16(static_cast<uint32_t>(module.instruments.size()));
    sink.U16(1);  // linear frequency table
    sink.U16(module.speed);
    sink.U16(module.bpm);
    for (size_t i = 0; i < 256; ++i) sink.U8(i < module.orders.size() ? module.orders[i] : 0);

    for (const XmPattern& p : module.patterns) {
        Require(p.rows >= 1 && p.rows <= 256, "pattern rows outside 1..256");
        Require(p.channels == module.channels, "pattern channel count differs from the module's");
        for (const XmCell& c : p.cells) Require(c.note <= kXmKeyOff, "note past key off");
        std::vector<uint8_t> packed = PackPattern(p);
        // The packed size goes into a 16-bit field.
        Require(packed.size() <= 0xFFFF, "packed pattern over 64 KiB");
        // 4 for this field, 1 packing type, 2 rows, 2 packed size.
        sink.U32(kPatternHeaderSize);
        sink.U8(0);
        sink.U16(p.rows);
        sink.U16(static_cast<uint32_t>(packed.size()));
        sink.Append(packed);
    }
    for (const XmInstrument& ins : module.instruments) WriteInstrument(sink, ins);
    return std::move(sink.Bytes());
}
