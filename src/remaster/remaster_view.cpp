#include "remaster/remaster_view.h"

#include <algorithm>
#include <cmath>

#include "render/camera.h"

namespace {

constexpr double kFixedScale = 65536.0;
constexpr double kExactCentreRow = (kGridHeight - 1) / 2.0;  // 90

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr RayRange kEmptyRange = {{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};

// range grown to hold d.
void Include(RayRange& range, const Vec3& d)
{
    const Fixed c[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) {
        range.lo[k] = std::min(range.lo[k], c[k]);
        range.hi[k] = std::max(range.hi[k], c[k]);
    }
}

} // namespace

ExactPoint ExactPointOf(int x, int y, int width, int height)
{
    const double scale = width / static_cast<double>(kFrameWidth);
    return {x / scale, kExactCentreRow + (y - height / 2.0) / scale};
}

RemasterRays::RemasterRays(int width, int height, int gridWidth, int gridHeight)
    : width(width), height(height), gridWidth(gridWidth), gridHeight(gridHeight),
      cellsAcross(gridWidth / kRemasterCullCell), cellsDown(gridHeight / kRemasterCullCell),
      columns(new double[gridWidth + 1]),
      rows(new double[gridHeight + 1]), cellRanges(new RayRange[static_cast<size_t>(cellsAcross) * cellsDown])
{
    for (int x = 0; x <= gridWidth; ++x)
        columns[x] = ExactPointOf(x, 0, width, height).column;
    for (int y = 0; y <= gridHeight; ++y)
        rows[y] = ExactPointOf(0, y, width, height).row;
}

bool RemasterRays::BuiltFor(const CameraView& other) const
{
    return built && SameVec(view.position, other.position) && SameVec(view.target, other.target) &&
           view.rollAngle == other.rollAngle;
}

// The exact table's view plane, its steps as the exact table takes them
// (so the picture is framed as the exact one, to the pixel), evaluated at
// fractional columns and rows instead of stepped.
void RemasterRays::BeginBuild(const CameraView& newView)
{
    built = false;
    view = newView;
    const ViewPlane plane = BuildViewPlane(BuildCameraBasis(view.position, view.target, view.rollAngle));
    const Fixed o[3] = {plane.origin.x, plane.origin.y, plane.origin.z};
    const Fixed c[3] = {plane.colStep.x, plane.colStep.y, plane.colStep.z};
    const Fixed r[3] = {plane.rowStep.x, plane.rowStep.y, plane.rowStep.z};
    for (int k = 0; k < 3; ++k) {
        origin[k] = (o[k] - static_cast<double>(r[k]) * kFirstViewRow) / kFixedScale;
        right[k] = c[k] / kFixedScale;
        up[k] = r[k] / kFixedScale;
    }

    // Along a row, a point's direction is p(t) / |p(t)| with p(t) = p0 + t s,
    // s the step from one grid column to the next. Each component's second
    // derivative is at most 3 |s|^2 / |p|^2 (|p| no less than the view
    // plane's distance from the eye), so over a cell's 32 steps no point
    // rises above the line between the row's ends by more than
    // 3 |s|^2 / |p|^2 * 32^2 / 8, plus a unit for each end's rounding and
    // one for the sums' own. A camera that makes the bound large (none of
    // the demo's does) has every point measured instead.
    const double normal[3] = {right[1] * up[2] - right[2] * up[1], right[2] * up[0] - right[0] * up[2],
                              right[0] * up[1] - right[1] * up[0]};
    const double normalLength = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const double distance =
        normalLength > 0 ? std::fabs(origin[0] * normal[0] + origin[1] * normal[1] + origin[2] * normal[2]) / normalLength : 0;
    const double columnStep = (columns[1] - columns[0]);
    const double stepSquared = (right[0] * right[0] + right[1] * right[1] + right[2] * right[2]) * columnStep * columnStep;
    constexpr double kLongestRise = kRemasterCullCell * kRemasterCullCell / 8.0;
    constexpr double kUsefulBulge = 1024;  // a sixty-fourth of the unit
    const double bulge = distance > 0 ? 3 * stepSquared / (distance * distance) * kLongestRise * kFixedScale + 3 : kUsefulBulge;
    rowBulge = bulge < kUsefulBulge ? static_cast<Fixed>(std::ceil(bulge)) : -1;
}

// Every point of a row lies within rowBulge of the range of its two ends,
// so each cell's range is its left and right columns' (which the cells
// beside it share), widened by that: 66 points a cell rather than 1089.
void RemasterRays::MeasureCellRow(int cy)
{
    if (rowBulge < 0) {
        MeasureEveryPoint(cy);
        return;
    }
    const int y0 = cy * kRemasterCullCell;
    const int y1 = y0 + kRemasterCullCell;
    RayRange* const ranges = &cellRanges[cy * cellsAcross];
    RayRange previous{};  // the column left of the current one
    for (int cx = 0; cx <= cellsAcross; ++cx) {
        RayRange border = kEmptyRange;
        for (int y = y0; y <= y1; ++y)
            Include(border, At(cx * kRemasterCullCell, y));
        if (cx > 0) {
            RayRange& range = ranges[cx - 1];
            for (int k = 0; k < 3; ++k) {
                range.lo[k] = std::min(previous.lo[k], border.lo[k]) - rowBulge;
                range.hi[k] = std::max(previous.hi[k], border.hi[k]) + rowBulge;
            }
        }
        previous = border;
    }
}

void RemasterRays::MeasureEveryPoint(int cy)
{
    const int y0 = cy * kRemasterCullCell;
    const int y1 = y0 + kRemasterCullCell;
    for (int cx = 0; cx < cellsAcross; ++cx) {
        const int x0 = cx * kRemasterCullCell;
        const int x1 = x0 + kRemasterCullCell;
        RayRange range = kEmptyRange;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Include(range, At(x, y));
        cellRanges[cy * cellsAcross + cx] = range;
    }
}
