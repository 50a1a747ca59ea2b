#include "render/shadow_culling.h"

#include <cmath>

#include "primitives/horizontal_cylinders.h"
#include "primitives/sphere.h"
#include "primitives/vertical_cylinders.h"

LightShadowCulling shadowCulling[kMaxLights];

namespace {

constexpr double kUnit = 65536.0;
constexpr double kEpsilon = 1.0 / kUnit;  // one raw step, in units
// Beyond these the query's squares could wrap (|o| <= 80 keeps every one of
// them below 2^15), so nothing farther is culled.
constexpr double kMaxOffset = 80.0;
constexpr double kMaxReach = 60.0;

// How far from the light a shaded point may lie: primary hits are within
// farDistance of the camera, reflected ones within twice that; rays from
// farther are simply not culled.
double Reach(const Vec3& light)
{
    const double far = farDistance > 0 ? farDistance / kUnit : 0.0;
    const double dx = (int64_t{light.x} - cameraPos.x) / kUnit;
    const double dy = (int64_t{light.y} - cameraPos.y) / kUnit;
    const double dz = (int64_t{light.z} - cameraPos.z) / kUnit;
    return std::fmin(kMaxReach, std::sqrt(dx * dx + dy * dy + dz * dz) + 2.2 * far + 1.0);
}

// The miss limit (raw^4) for an object of radius^2 radiusSq (raw) whose
// offset from the light, across its axis for a cylinder, is offsetLength
// units long, for rays from up to maxLightDistance units away; negative when
// no limit can be proven.
double MissLimit(Fixed radiusSq, double offsetLength, double maxLightDistance)
{
    // The largest |o| (across the axis for a cylinder) any accepted ray can have.
    const double reach = offsetLength + maxLightDistance;
    if (radiusSq < 0 || reach > kMaxOffset) return -1;
    // Rounding terms of either query at that |o|, with room to spare; twice
    // the (|d|^2 - 1)|o|^2 term also keeps a cylinder's 1 - d.a^2 positive.
    const double r2 = radiusSq * kEpsilon;
    const double lengthExcess = std::ldexp(static_cast<double>(kCullDirExcess), -32);
    const double slack = 1.01 * r2 + 2 * lengthExcess * reach * reach + 8 * kEpsilon * reach + 8 * kEpsilon;
    const double drift = 2 * kEpsilon * maxLightDistance;  // bounds |d x v|, v the light vector
    const double clear = drift + std::sqrt(slack);
    const double limitUnits = clear * clear * (1 + 1e-6) + 1e-9;
    return limitUnits * kUnit * kUnit * kUnit * kUnit;
}

// The classes that get a bound: *axis is -1 for a sphere, the cylinder's
// axis (0 to 2) otherwise.
bool BoundShape(const Primitive& obj, int* axis, Fixed* radiusSq)
{
    switch (obj.kind) {
    case ShapeKind::kSphere: *axis = -1, *radiusSq = static_cast<const Sphere&>(obj).radiusSq; return true;
    case ShapeKind::kCylinderX: *axis = 0, *radiusSq = static_cast<const CylinderX&>(obj).radiusSq; return true;
    case ShapeKind::kCylinderY: *axis = 1, *radiusSq = static_cast<const CylinderY&>(obj).radiusSq; return true;
    case ShapeKind::kColumnY: *axis = 1, *radiusSq = static_cast<const ColumnY&>(obj).radiusSq; return true;
    case ShapeKind::kCylinderZ: *axis = 2, *radiusSq = static_cast<const CylinderZ&>(obj).radiusSq; return true;
    default: return false;
    }
}

// True (and the bound added) when the object gets one.
bool AddBound(LightShadowCulling& cull, const Primitive& obj, int index, const Vec3& light, double near, double reach)
{
    int axis = -1;
    Fixed radiusSq = 0;
    if (!BoundShape(obj, &axis, &radiusSq)) return false;
    const double w[3] = {static_cast<double>(int64_t{obj.position.x} - light.x),
                         static_cast<double>(int64_t{obj.position.y} - light.y),
                         static_cast<double>(int64_t{obj.position.z} - light.z)};
    // The axis component plays no part in a cylinder's query.
    const int p = axis == 0 ? 1 : 0;
    const int q = axis == 2 ? 1 : 2;
    const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    const double offset = std::sqrt(axis < 0 ? ww : w[p] * w[p] + w[q] * w[q]) / kUnit;
    const double limit[2] = {MissLimit(radiusSq, offset, near), MissLimit(radiusSq, offset, reach)};
    if (limit[0] < 0 || limit[1] < 0) return false;
    if (axis < 0) {
        cull.spheres[cull.sphereCount++] = {{w[0], w[1], w[2]}, ww, {limit[0], limit[1]}, index};
    } else {
        // d_p w_q - d_q w_p as a dot product with d; the axis weight is 0.
        AcrossShadowBound& b = cull.across[cull.acrossCount++];
        b.k[axis] = 0;
        b.k[p] = w[q];
        b.k[q] = -w[p];
        b.limit[0] = limit[0];
        b.limit[1] = limit[1];
        b.index = index;
    }
    return true;
}

} // namespace

void PrepareShadowCulling()
{
    for (int l = 0; l < lightCount; ++l) {
        LightShadowCulling& cull = shadowCulling[l];
        const Vec3& light = lights[l]->position;
        const double reach = Reach(light);
        const double near = std::fmin(reach, kCullNearLight);
        const double reachRaw = std::floor(reach * kUnit);
        const double nearRaw = std::floor(near * kUnit);
        cull.maxLightDistanceSq = static_cast<int64_t>(reachRaw * reachRaw);
        cull.nearLightDistanceSq = static_cast<int64_t>(nearRaw * nearRaw);
        cull.casters = cull.unbounded = 0;
        cull.sphereCount = 0;
        cull.acrossCount = 0;
        for (int i = 0; i < objectCount; ++i) {
            const Primitive& obj = *objects[i];
            if (obj.castsShadow) cull.casters |= 1u << i;
            if (!AddBound(cull, obj, i, light, near, reach)) cull.unbounded |= 1u << i;
        }
    }
}
