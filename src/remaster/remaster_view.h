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
#include "remaster/remaster_size.h"
#include "state/ray_range.h"
#include "state/render_state.h"

// Exact frame coordinates (column, row of the 321 x 181 grid, fractional)
// of remaster grid point (x, y).
struct ExactPoint {
    double column;
    double row;
};
ExactPoint ExactPointOf(int x, int y, int width, int height);

// Primary rays are culled per square cell of this many pixels: a shape that
// no ray of a cell can reach costs the cell's rays nothing.
constexpr int kRemasterCullCell = 32;

// One scene's primary directions for a picture of width x height, on a
// (gridWidth + 1) x (gridHeight + 1) corner grid that may reach past the
// picture's right and bottom edges, and the exact range of their components
// over each culling cell (cell (cx, cy) spans grid points cx * 32 to
// (cx + 1) * 32 inclusive).
class RemasterRays {
public:
    // gridWidth >= width and gridHeight >= height, multiples of kRemasterCullCell.
    RemasterRays(int width, int height, int gridWidth, int gridHeight);

    // Builds the directions for view; rows go to run(count, task) so that a
    // pool can share them. Needs SetupProjection to have run.
    template <typename Runner>
    void Build(const CameraView& view, Runner&& run);

    bool BuiltFor(const CameraView& view) const;
    const Vec3* Row(int y) const { return directions.get() + static_cast<size_t>(y) * (gridWidth + 1); }
    int GridWidth() const { return gridWidth; }
    int GridHeight() const { return gridHeight; }
    const RayRange& CellRange(int cx, int cy) const { return cellRanges[cy * cellsAcross + cx]; }

private:
    void BeginBuild(const CameraView& view);
    void BuildRow(int y);
    void MeasureCellRow(int cy);

    int width, height, gridWidth, gridHeight, cellsAcross, cellsDown;
    std::unique_ptr<Vec3[]> directions;
    // ExactPointOf each grid column and row, worked out once for the size:
    // two divides a point less when a moving camera rebuilds every frame.
    std::unique_ptr<double[]> columns, rows;
    std::unique_ptr<RayRange[]> cellRanges;
    bool built = false;
    CameraView view;
    double origin[3] = {}, right[3] = {}, up[3] = {};  // view-plane terms in doubles
};

template <typename Runner>
void RemasterRays::Build(const CameraView& newView, Runner&& run)
{
    BeginBuild(newView);
    run(gridHeight + 1, [this](int y, int) { BuildRow(y); });
    run(cellsDown, [this](int cy, int) { MeasureCellRow(cy); });
    built = true;
}
