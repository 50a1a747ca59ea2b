#include "render/camera.h"

#include <cmath>

#include "math/trig.h"
#include "render/render_state.h"

namespace {

// The single-precision float nearest to pi / 180.
constexpr float kRadiansPerDegree = 0.017453292f;

// The view plane is a 321 x 241 grid (4:3); the frame traces only its middle
// 181 rows, from view row 30 on.
constexpr int kViewRows = 241;
constexpr int kFirstViewRow = 30;

} // namespace

void SetupProjection()
{
    const float angle = fovDegrees * kRadiansPerDegree;
    const double tangent = std::tan(static_cast<double>(angle));
    tanHalfFov = static_cast<Fixed>(tangent * 65536.0);
    viewHalfHeight = IntDiv(FixMul(tanHalfFov, FixFromInt(kViewRows)), kGridWidth);
    // Rounded down, so the grid falls slightly short of the right and bottom
    // edges; nothing corrects for that.
    pixelStepX = IntDiv(2 * tanHalfFov, kGridWidth);
    pixelStepY = IntDiv(2 * viewHalfHeight, kViewRows);
}

void BuildRayTable(Vec3* table, int rollAngle)
{
    VecSet(cameraUp, FixSin(rollAngle), FixCos(rollAngle), 0);
    VecSub(cameraForward, cameraTarget, cameraPos);
    VecCross(cameraRight, cameraForward, cameraUp);
    VecCross(cameraUp, cameraRight, cameraForward);
    VecNormalize(cameraUp);
    VecNormalize(cameraForward);
    VecNormalize(cameraRight);

    VecSet(viewOrigin,
           FixMul(cameraUp.x, viewHalfHeight) - FixMul(cameraRight.x, tanHalfFov) + cameraForward.x,
           FixMul(cameraUp.y, viewHalfHeight) - FixMul(cameraRight.y, tanHalfFov) + cameraForward.y,
           FixMul(cameraUp.z, viewHalfHeight) - FixMul(cameraRight.z, tanHalfFov) + cameraForward.z);
    VecSet(colStep, FixMul(cameraRight.x, pixelStepX), FixMul(cameraRight.y, pixelStepX),
           FixMul(cameraRight.z, pixelStepX));
    VecSet(rowStep, FixMul(cameraUp.x, pixelStepY), FixMul(cameraUp.y, pixelStepY),
           FixMul(cameraUp.z, pixelStepY));

    Vec3* entry = table;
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
