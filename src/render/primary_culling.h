// Primary-ray culling: per frame, each 32 x 16 tile of the trace grid keeps
// the objects whose IntersectPrimary may return 1 or more for some ray of the
// tile. An object is left out only when integer bounds on its own fixed-point
// steps, over the tile's exact range of ray components, prove a result below
// 1 for every such ray, so the nearest hit never changes.
#pragma once

#include <cstdint>

#include "render/render_state.h"

class Primitive;

constexpr int kCullTileShiftX = 5;
constexpr int kCullTileShiftY = 4;
constexpr int kCullTilesAcross = ((kGridWidth - 1) >> kCullTileShiftX) + 1;
constexpr int kCullTilesDown = ((kGridHeight - 1) >> kCullTileShiftY) + 1;
constexpr int kCullTiles = kCullTilesAcross * kCullTilesDown;

// Object indices in descending order, the order of the full scan.
struct CullCandidates {
    uint8_t count = 0;
    uint8_t index[kMaxObjects] = {};
};

// Inclusive range of each component of the tile's ray directions.
struct RayRange {
    Fixed lo[3];
    Fixed hi[3];
};

// Rebuilds the candidate lists from the objects' current per-frame terms;
// call after BeginFrame. The tile ranges are taken from rayTable again
// whenever it is a different table from the last call or after
// ForgetRayTileRanges: a table must not change while it stays installed.
void PreparePrimaryCulling();

// Makes the next PreparePrimaryCulling read rayTable afresh.
void ForgetRayTileRanges();

// Written by PreparePrimaryCulling; tile (x >> 5, y >> 4) of point (x, y).
extern CullCandidates primaryCandidates[kCullTiles];

// Candidates for the grid point (x, y), valid after PreparePrimaryCulling.
inline const CullCandidates& CullCandidatesAt(int x, int y)
{
    return primaryCandidates[(y >> kCullTileShiftY) * kCullTilesAcross + (x >> kCullTileShiftX)];
}

// True unless IntersectPrimary of obj is provably below 1 for every
// direction within range. Exposed for tests.
bool PrimaryMayHit(const Primitive& obj, const RayRange& range);
