/*
 * Building a RayTable measures, for each culling tile, the smallest and largest value of each ray
 * component. The directions and the ranges then move into shared storage. UseRayTable publishes a
 * table's directions, ranges and view through the render-state globals, so the tracer and the
 * culler read them together.
 */
#include "render/ray_table.h"

#include <algorithm>
#include <cstdint>

namespace {

void MeasureTileRanges(RayRange* ranges, const Vec3* rays)
{
    // Tile by tile, so that the six bounds stay in registers.
    for (int ty = 0; ty < kCullTilesDown; ++ty) {
        const int y0 = ty << kCullTileShiftY;
        // The last row or column of tiles may be cut short by the grid's edge, so only real grid
        // points count towards a tile's bounds.
        const int y1 = std::min(kGridHeight, y0 + (1 << kCullTileShiftY));
        for (int tx = 0; tx < kCullTilesAcross; ++tx) {
            const int x0 = tx << kCullTileShiftX;
            const int x1 = std::min(kGridWidth, x0 + (1 << kCullTileShiftX));
            // Each bound starts at the opposite extreme, so the tile's first ray sets all six.
            Fixed loX = INT32_MAX, loY = INT32_MAX, loZ = INT32_MAX;
            Fixed hiX = INT32_MIN, hiY = INT32_MIN, hiZ = INT32_MIN;
            for (int y = y0; y < y1; ++y) {
                const Vec3* row = rays + kGridWidth * y;
                for (int x = x0; x < x1; ++x) {
                    const Vec3& d = row[x];
                    loX = std::min(loX, d.x);
                    hiX = std::max(hiX, d.x);
                    loY = std::min(loY, d.y);
                    hiY = std::max(hiY, d.y);
                    loZ = std::min(loZ, d.z);
                    hiZ = std::max(hiZ, d.z);
                }
            }
            ranges[ty * kCullTilesAcross + tx] = {{loX, loY, loZ}, {hiX, hiY, hiZ}};
        }
    }
}

} // namespace

RayTable::RayTable(std::unique_ptr<Vec3[]> table, const CameraView& view) : view(view)
{
    auto ranges = std::unique_ptr<RayRange[]>(new RayRange[kCullTiles]);
    // The ranges are measured before the move below, which leaves table empty.
    MeasureTileRanges(ranges.get(), table.get());
    // The unique_ptr converts into the shared_ptr member, so copies of the RayTable share one
    // allocation.
    directions = std::move(table);
    tileRanges = std::move(ranges);
}

void UseRayTable(const RayTable& table)
{
    rayTable = table.Directions();
    rayTileRanges = table.TileRanges();
    activeView = table.View();
}
