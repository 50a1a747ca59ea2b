// A scene's primary-ray table as one object: the kGridPoints directions in
// grid order and, measured from them once, the exact range of their
// components over each 32 x 16 culling tile. Neither changes after
// construction, so the ranges always describe the directions beside them,
// and copies share them: a copy of a scene (kept to put the scene back as it
// was built) costs no second 700 KB table.
#pragma once

#include <memory>

#include "math/vec3.h"
#include "state/ray_range.h"
#include "state/render_state.h"

constexpr int kCullTileShiftX = 5;
constexpr int kCullTileShiftY = 4;
constexpr int kCullTilesAcross = ((kGridWidth - 1) >> kCullTileShiftX) + 1;
constexpr int kCullTilesDown = ((kGridHeight - 1) >> kCullTileShiftY) + 1;
constexpr int kCullTiles = kCullTilesAcross * kCullTilesDown;

// Tile of grid point (x, y).
constexpr int CullTileOf(int x, int y)
{
    return (y >> kCullTileShiftY) * kCullTilesAcross + (x >> kCullTileShiftX);
}

class RayTable {
public:
    RayTable() = default;  // no directions: install none

    // Takes kGridPoints directions in grid order and measures their tiles;
    // view is the camera they were built for.
    explicit RayTable(std::unique_ptr<Vec3[]> directions, const CameraView& view = {});

    const Vec3* Directions() const { return directions.get(); }
    const RayRange* TileRanges() const { return tileRanges.get(); }
    const Vec3& operator[](int gridIndex) const { return directions[gridIndex]; }
    const CameraView& View() const { return view; }

private:
    std::shared_ptr<const Vec3[]> directions;
    std::shared_ptr<const RayRange[]> tileRanges;
    CameraView view;
};

// Makes table the active one: rayTable, rayTileRanges and activeView, always together.
void UseRayTable(const RayTable& table);
