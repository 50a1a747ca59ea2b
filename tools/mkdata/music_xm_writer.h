// In-memory extended module (XM 1.04) and its serialisation. One sample per
// instrument is all the score needs; patterns are written packed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint8_t kXmKeyOff = 97;       // note column: release the note
constexpr uint8_t kXmVolumeSet = 0x10;        // volume column: 0x10 + 0..64
constexpr uint8_t kXmVolumeSlideDown = 0x60;  // volume column: 0x60 + 0..15 per tick after the first
constexpr uint8_t kXmEffectPan = 0x08;        // 8xx: channel panning 0..255
constexpr uint8_t kXmEffectSpeed = 0x0F;      // Fxx: 1..31 ticks per row, 32..255 the tempo in BPM

struct XmCell {
    uint8_t note = 0;        // 1..96 = C-0..B-7, kXmKeyOff, 0 = empty
    uint8_t instrument = 0;  // 1-based, 0 = empty
    uint8_t volume = 0;      // volume column byte, 0 = empty
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;  // row-major: cells[row * channels + channel]

    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount),
          cells(static_cast<size_t>(rowCount) * channelCount) {}
    XmCell& At(int row, int channel) { return cells[static_cast<size_t>(row) * channels + channel]; }
    const XmCell& At(int row, int channel) const { return cells[static_cast<size_t>(row) * channels + channel]; }

    // Row surgery for arrangements that are not whole bars.
    void EraseRows(int first, int count);
    void InsertEmptyRows(int at, int count);
    void AppendRows(const XmPattern& from, int first, int count);
    void ClearRow(int row);
};

// Points are (tick, value 0..64); indices of -1 switch sustain or loop off.
struct XmEnvelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;
    int sustain = -1;
    int loopStart = -1;
    int loopEnd = -1;
};

struct XmSample {
    std::string name;
    std::vector<int16_t> data;  // 16-bit frames, stored delta-encoded
    bool loop = false;
    uint32_t loopStart = 0;     // in frames
    uint32_t loopLength = 0;    // in frames
    uint8_t volume = 64;        // 0..64
    int8_t finetune = 0;        // 1/128 semitone
    uint8_t panning = 128;
    int8_t relativeNote = 0;    // semitones added to every note
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volumeEnvelope;  // no points: envelope off
    uint8_t vibratoType = 0;    // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;       // subtracted from 65536 per tick after key off
};

struct XmModule {
    std::string name;
    std::string tracker;
    int channels = 8;
    int speed = 6;              // ticks per row
    int bpm = 125;              // a tick lasts 2.5 / bpm seconds
    int restartPosition = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Serialises with linear frequency slides. Throws std::invalid_argument when
// the module exceeds what the format can hold (counts, rows, envelope points,
// an order naming a missing pattern).
std::vector<uint8_t> WriteXm(const XmModule& module);
