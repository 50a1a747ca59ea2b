// The module's instruments, synthesised in code: drums from swept sines and
// seeded noise, tones from band-limited single cycles, the pad from three
// detuned saws in one seamless loop.
#pragma once

#include <cstdint>
#include <vector>

#include "mkdata/music_xm_writer.h"

// 1-based instrument numbers as the pattern cells name them.
enum MusicInstrument : uint8_t {
    kInsKick = 1,
    kInsSnare,
    kInsClosedHat,
    kInsOpenHat,
    kInsCrash,
    kInsTom,
    kInsBass,
    kInsLead,
    kInsPluck,
    kInsPad,
};

// Drums sound at their recorded pitch on this note (C-4).
constexpr uint8_t kDrumNote = 49;

// In instrument-number order; tonal instruments are tuned so that XM note
// C-4 sounds at 261.6 Hz (A-4 at 440 Hz).
std::vector<XmInstrument> SynthesiseInstruments();
