#include "render/primary_culling.h"

#include <cassert>
#include <utility>

#include "primitives/direct_calls.h"

CullCandidates primaryCandidates[kCullTiles];

void PreparePrimaryCulling()
{
    assert(rayTileRanges != nullptr);
    const RayRange* const ranges = rayTileRanges;
    for (CullCandidates& list : primaryCandidates) list.count = 0;
    // Object by object, last first, so that every list stays descending; the
    // object's own bound is inlined into the loop over the tiles.
    for (int i = objectCount - 1; i >= 0; --i) {
        const auto index = static_cast<uint8_t>(i);
        WithConcreteClass(std::as_const(*objects[i]), [index, ranges](const auto& shape) {
            for (int tile = 0; tile < kCullTiles; ++tile) {
                CullCandidates& list = primaryCandidates[tile];
                if (PrimaryBoundMayHit(shape, ranges[tile])) list.index[list.count++] = index;
            }
        });
    }
}
