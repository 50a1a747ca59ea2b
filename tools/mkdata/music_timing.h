// The song's clock as the player keeps it: ticks per row and tempo, set by
// Fxx effects in the patterns, and the time a stretch of the order list
// takes. The score uses it to land the song's end on the demo's last frame.
#pragma once

#include <cstdint>

#include "mkdata/music_xm_writer.h"

struct Tempo {
    int speed;  // ticks per row, 1..31
    int bpm;    // a tick lasts 2.5 / bpm seconds, 32..255
};

// Sets speed and tempo from `row` on, in the effect columns of the kick and
// snare channels, which carry no other effect. Call it once the notes are in.
void SetTempo(XmPattern& pattern, int row, Tempo tempo);
// Sets only the ticks per row from `row` on.
void SetSpeed(XmPattern& pattern, int row, int speed);

// Stereo frames at `rate` from the song's start to the start of row `row` of
// order `order` (order == the order count: the end of the song), played
// straight through from the header's speed and tempo. Like the player, it
// makes every tick a whole number of frames: rate * 2.5 / bpm rounded down.
// Throws std::invalid_argument for a position outside the song.
int64_t FramesUntil(const XmModule& module, int order, int row, int rate);
