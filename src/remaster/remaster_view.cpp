#include "remaster/remaster_view.h"

#include <algorithm>
#include <cmath>

#include "render/camera.h"

namespace {

constexpr double kFixedScale = 65536.0;
constexpr double kExactCentreRow = (kGridHeight - 1) / 2.0;  // 90

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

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
}

void RemasterRays::MeasureCellRow(int cy)
{
    const int y0 = cy * kRemasterCullCell;
    const int y1 = y0 + kRemasterCullCell;
    for (int cx = 0; cx < cellsAcross; ++cx) {
        const int x0 = cx * kRemasterCullCell;
        const int x1 = x0 + kRemasterCullCell;
        RayRange range = {{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vec3 d = At(x, y);
                const Fixed c[3] = {d.x, d.y, d.z};
                for (int k = 0; k < 3; ++k) {
                    range.lo[k] = std::min(range.lo[k], c[k]);
                    range.hi[k] = std::max(range.hi[k], c[k]);
                }
            }
        }
        cellRanges[cy * cellsAcross + cx] = range;
    }
}
