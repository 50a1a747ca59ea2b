// The remaster's view: the exact frame's view plane traced at W x H. Grid
// point (X, Y) of the (W + 1) x (H + 1) corner grid looks where the exact
// grid's point (X / s, 90 + (Y - H / 2) / s) looks, s = W / 320: the same
// camera and horizontal field of view, so 1920 x 1080 is the exact frame
// six times finer, and another aspect ratio shows more or less above and
// below. Directions are built per point in double precision and rounded
// once, never stepped, so they are as precise as 16.16 can hold.
#pragma once

#include <cstdint>
#include <memory>

#include "math/vec3.h"
#include "state/ray_range.h"
#include "state/render_state.h"

constexpr int kRemasterMinWidth = 320;
constexpr int kRemasterMinHeight = 180;
constexpr int kRemasterMaxWidth = 7680;
constexpr int kRemasterMaxHeight = 4320;

// Empty when a remaster can be rendered at width x height, else why not
// ("must be even", ...), for the command line's message.
const char* RemasterSizeProblem(int width, int height);

// Exact frame coordinates (column, row of the 321 x 181 grid, fractional)
// of remaster grid point (x, y).
struct ExactPoint {
    double column;
    double row;
};
ExactPoint ExactPointOf(int x, int y, int width, int height);

// One scene's primary directions at one size, and the exact range of their
// components over each square tile of tileSize pixels (tile (tx, ty) spans
// grid points tx * tileSize to (tx + 1) * tileSize inclusive).
class RemasterRays {
public:
    RemasterRays(int width, int height, int tileSize);

    // Builds the directions for view; rows go to run(count, task) so that a
    // pool can share them. Needs SetupProjection to have run.
    template <typename Runner>
    void Build(const CameraView& view, Runner&& run);

    bool BuiltFor(const CameraView& view) const;
    const Vec3* Row(int y) const { return directions.get() + static_cast<size_t>(y) * (width + 1); }
    const RayRange& TileRange(int tx, int ty) const { return tileRanges[ty * tilesAcross + tx]; }
    int TilesAcross() const { return tilesAcross; }
    int TilesDown() const { return tilesDown; }

private:
    void BeginBuild(const CameraView& view);
    void BuildRow(int y);
    void MeasureTileRow(int ty);

    int width, height, tileSize, tilesAcross, tilesDown;
    std::unique_ptr<Vec3[]> directions;
    std::unique_ptr<RayRange[]> tileRanges;
    bool built = false;
    CameraView view;
    double origin[3] = {}, right[3] = {}, up[3] = {};  // view-plane terms in doubles
};

template <typename Runner>
void RemasterRays::Build(const CameraView& newView, Runner&& run)
{
    BeginBuild(newView);
    run(height + 1, [this](int y, int) { BuildRow(y); });
    run(tilesDown, [this](int ty, int) { MeasureTileRow(ty); });
    built = true;
}
