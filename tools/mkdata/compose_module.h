// The demo's music: "murmelin.xm", composed and synthesised here in code.
// Everything that makes the module lives in music_*.cpp: a small XM writer,
// the synthesised instruments and the score. No sample file is read.
#pragma once

#include <cstdint>
#include <vector>

// The whole module file; the same bytes on every call.
std::vector<uint8_t> ComposeModule();
