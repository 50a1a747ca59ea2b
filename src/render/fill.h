// Block fillers: colour an n x n pixel block (n = 2^level) by interpolating
// between its four traced corners. Integer-only; every step is rounded down
// once per row and per edge, so the per-pixel loops only add, shift and load.
#pragma once

#include <cstdint>

#include "state/render_state.h"

// Interpolates shade values (complete shade-table indices) with 10 fraction
// bits. Corners clockwise from the top left; dest is the block's top-left
// pixel in the 320-wide frame buffer.
void FillShadedBlock(int level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table);

// Interpolates light level (low 8 bits of shadeGrid), u and v between the
// grid points gTL..gBL and takes the shade-table row from activeTexture.
void FillTexturedBlock(int level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest,
                       const uint16_t* table);

// Index into the 64 x 64 texture of grid point g's texture coordinates;
// the texture repeats every 64 texels, negative coordinates included.
inline int TexelIndex(int g)
{
    const auto u = static_cast<uint32_t>(uGrid[g]), v = static_cast<uint32_t>(vGrid[g]);
    return static_cast<int>(((v >> 10) & (63 << 6)) | ((u >> 16) & 63));
}
