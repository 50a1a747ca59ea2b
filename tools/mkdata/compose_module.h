// The demo's music: "murmelin.xm", composed and synthesised here in code.
// Everything that makes the module lives in music_*.cpp: a small XM writer,
// the synthesised instruments and the score. No sample file is read.
#pragma once

#include <cstdint>
#include <vector>

// Where the demo's timeline meets the song, in ms from the music's start:
// the jump to order kModuleDropOrder when the fourth scene starts (frame 244),
// and the end of the run, after the last frame (418). The song's last row
// ends exactly there when the jump is made on time.
constexpr int kModuleDropOrder = 7;
constexpr int64_t kModuleJumpMs = 38041;
constexpr int64_t kModuleEndMs = 76191;

// The whole module file; the same bytes on every call.
std::vector<uint8_t> ComposeModule();
