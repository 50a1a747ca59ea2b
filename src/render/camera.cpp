/*
 * Builds the camera's projection and a table of unit ray directions, one for each grid pixel.
 * SetupProjection fills the shared globals tanHalfFov, viewHalfHeight and the pixel steps, and
 * BuildViewPlane reads them, so it must run before BuildRayTable. BuildRayTable also stores the
 * basis and the view plane in globals.
 */
#include "render/camera.h"

#include <cmath>

#include "math/trig.h"
#include "state/render_state.h"

namespace {

// The single-precision float nearest to pi / 180.
constexpr float kRadiansPerDegree = 0.017453292f;

} // namespace

void SetupProjection()
{
    const float angle = fovDegrees * kRadiansPerDegree;
    const double tangent = std::tan(static_cast<double>(angle));
    // The tangent is taken in double, then scaled by 65536 into the 16.16 Fixed form.
    tanHalfFov = static_cast<Fixed>(tangent * 65536.0);
    // The vertical extent is the horizontal one scaled by kViewRows / kGridWidth, the grid's
    // shape.
    viewHalfHeight = IntDiv(FixMul(tanHalfFov, FixFromInt(kViewRows)), kGridWidth);
    // Rounded down, so the grid falls slightly short of the right and bottom
    // edges; nothing corrects for that.
    pixelStepX = IntDiv(2 * tanHalfFov, kGridWidth);
    pixelStepY = IntDiv(2 * viewHalfHeight, kViewRows);
}

CameraBasis BuildCameraBasis(const Vec3& position, const Vec3& target, int rollAngle)
{
    CameraBasis basis;
    VecSet(basis.up, FixSin(rollAngle), FixCos(rollAngle), 0);
    VecSub(basis.forward, target, position);
    // Two crosses make up perpendicular to both forward and right while keeping the roll's tilt;
    // normalizing afterwards keeps the crosses' magnitudes out of the result.
    VecCross(basis.right, basis.forward, basis.up);
    VecCross(basis.up, basis.right, basis.forward);
    VecNormalize(basis.up);
    VecNormalize(basis.forward);
    VecNormalize(basis.right);
    return basis;
}

ViewPlane BuildViewPlane(const CameraBasis& basis)
{
    const Vec3& up = basis.up;
    const Vec3& right = basis.right;
    const Vec3& forward = basis.forward;
    ViewPlane plane;
    // The origin is the grid's top-left: up by the half height, left by tanHalfFov, then one unit
    // forward.
    VecSet(plane.origin, FixMul(up.x, viewHalfHeight) - FixMul(right.x, tanHalfFov) + forward.x,
           FixMul(up.y, viewHalfHeight) - FixMul(right.y, tanHalfFov) + forward.y,
           FixMul(up.z, viewHalfHeight) - FixMul(right.z, tanHalfFov) + forward.z);
    VecSet(plane.colStep, FixMul(right.x, pixelStepX), FixMul(right.y, pixelStepX), FixMul(right.z, pixelStepX));
    VecSet(plane.rowStep, FixMul(up.x, pixelStepY), FixMul(up.y, pixelStepY), FixMul(up.z, pixelStepY));
    return plane;
}

void BuildRayTable(Vec3* table, int rollAngle)
{
    const CameraBasis basis = BuildCameraBasis(cameraPos, cameraTarget, rollAngle);
    cameraForward = basis.forward;
    cameraRight = basis.right;
    cameraUp = basis.up;
    const ViewPlane plane = BuildViewPlane(basis);
    viewOrigin = plane.origin;
    colStep = plane.colStep;
    rowStep = plane.rowStep;

    Vec3* entry = table;
    // The table must hold kGridWidth times kGridHeight entries, row by row; rowStep is subtracted,
    // so rows run downward.
    for (int j = kFirstViewRow; j < kFirstViewRow + kGridHeight; ++j) {
        for (int i = 0; i < kGridWidth; ++i) {
            // Plain integer products of a Fixed step and a count; they wrap.
            VecSet(*entry, colStep.x * i - rowStep.x * j + viewOrigin.x,
                   colStep.y * i - rowStep.y * j + viewOrigin.y,
                   colStep.z * i - rowStep.z * j + viewOrigin.z);
            VecNormalize(*entry);
            ++entry;
        }
    }
}
