// Primary-ray culling: per frame, each 32 x 16 tile of the trace grid keeps
// the objects whose IntersectPrimary may return 1 or more for some ray of the
// tile. An object is left out only when its own primary bound proves, over
// the tile's exact range of ray components (measured with the active ray
// table), a result below 1 for every such ray, so the nearest hit never
// changes.
#pragma once

#include <cstdint>

#include "render/ray_table.h"
#include "state/render_state.h"

// Object indices in descending order, the order of the full scan.
struct CullCandidates {
    uint8_t count = 0;
    uint8_t index[kMaxObjects] = {};
};

// Rebuilds the candidate lists from the objects' current per-frame terms and
// the active table's tile ranges; call after BeginFrame.
void PreparePrimaryCulling();

// Written by PreparePrimaryCulling; tile (x >> 5, y >> 4) of point (x, y).
extern CullCandidates primaryCandidates[kCullTiles];

// Candidates for the grid point (x, y), valid after PreparePrimaryCulling.
inline const CullCandidates& CullCandidatesAt(int x, int y)
{
    return primaryCandidates[CullTileOf(x, y)];
}
