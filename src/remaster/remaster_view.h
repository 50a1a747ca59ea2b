// The remaster's view: the exact frame's view plane traced at W x H. Grid
// point (X, Y) of the (W + 1) x (H + 1) corner grid looks where the exact
// grid's point (X / s, 90 + (Y - H / 2) / s) looks, s = W / 320: the same
// camera and horizontal field of view, so 1920 x 1080 is the exact frame
// six times finer, and another aspect ratio shows more or less above and
// below. Directions are worked out per point in double precision and
// rounded once, never stepped, so they are as precise as 16.16 can hold.
// They are worked out where they are traced rather than kept in a table: a
// table at 1920 x 1080 is 26 MB, read a point here and there, and a trace's
// first read of it waited on memory longer than the sums take.
#pragma once

#include <cmath>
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
// picture's right and bottom edges, and a range of their components over
// each culling cell (cell (cx, cy) spans grid points cx * 32 to
// (cx + 1) * 32 inclusive) that holds every point's, and every direction
// between them, measured when the view changes.
class RemasterRays {
public:
    // gridWidth >= width and gridHeight >= height, multiples of kRemasterCullCell.
    RemasterRays(int width, int height, int gridWidth, int gridHeight);

    // Takes view's plane and measures its cells; rows of cells go to
    // run(count, task) so that a pool can share them. Needs SetupProjection
    // to have run.
    template <typename Runner>
    void Build(const CameraView& view, Runner&& run);

    bool BuiltFor(const CameraView& view) const;
    // Grid point (x, y)'s direction, the same whenever it is asked for.
    Vec3 At(int x, int y) const;
    int GridWidth() const { return gridWidth; }
    int GridHeight() const { return gridHeight; }
    const RayRange& CellRange(int cx, int cy) const { return cellRanges[cy * cellsAcross + cx]; }

private:
    void BeginBuild(const CameraView& view);
    void MeasureCellRow(int cy);
    void MeasureEveryPoint(int cy);

    int width, height, gridWidth, gridHeight, cellsAcross, cellsDown;
    // ExactPointOf each grid column and row, worked out once for the size:
    // two divides a point less when a moving camera rebuilds every frame.
    std::unique_ptr<double[]> columns, rows;
    std::unique_ptr<RayRange[]> cellRanges;
    bool built = false;
    CameraView view;
    double origin[3] = {}, right[3] = {}, up[3] = {};  // view-plane terms in doubles
    // How far a point inside a cell may reach past its row's two ends, in
    // 16.16 units, or -1 where no such bound is useful.
    Fixed rowBulge = -1;
};

// Nearest, halves away from zero: the conversion truncates, in one instruction
// where lround is a library call per component.
inline Fixed RoundToFixed(double value)
{
    const double raw = value * 65536.0;
    return raw >= 0 ? static_cast<Fixed>(raw + 0.5) : -static_cast<Fixed>(0.5 - raw);
}

// Inline: a trace's every primary ray comes from here.
inline Vec3 RemasterRays::At(int x, int y) const
{
    const double column = columns[x], row = rows[y];
    double d[3];
    for (int c = 0; c < 3; ++c)
        d[c] = origin[c] + right[c] * column - up[c] * row;
    const double inverse = 1.0 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {RoundToFixed(d[0] * inverse), RoundToFixed(d[1] * inverse), RoundToFixed(d[2] * inverse)};
}

template <typename Runner>
void RemasterRays::Build(const CameraView& newView, Runner&& run)
{
    BeginBuild(newView);
    run(cellsDown, [this](int cy, int) { MeasureCellRow(cy); });
    built = true;
}
