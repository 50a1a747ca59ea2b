// Shadow-ray bounds: per frame and light, a sphere or a cylinder seen from
// outside gets a bound that proves, from one cross product per shadow ray,
// that its Intersect finds a negative discriminant and so returns -1. Such an
// object cannot be in the way, whatever the ray, so the shadow test may skip
// its query and every result stays the same.
//
// The proof, in units of 1.0 with e = 2^-16 and d the shadow direction:
// the query's discriminant is at most r^2 - |d x o|^2 + e-sized rounding
// terms + max(0, |d|^2 - 1)|o|^2, o being the offset of the ray's origin. With
// o = -(light - origin) - w, w = position - light, |d x o| differs from |d x w|
// by under 2e|light - origin|, because d is the light vector scaled with every
// component floored. A ray is culled only when |light - origin| and |d|^2 are
// within the ranges the bound was built for, and |d x w| clears the radius by
// the rounding terms at the largest |o| those ranges allow.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"

// How far |d|^2 (raw, 2^32 = 1.0) may exceed 1 for a ray to be culled: the
// floored length makes a light vector normalise a little long, more so the
// shorter it is.
constexpr int64_t kCullDirExcess = int64_t{1} << 17;

// How far from the light (units) the rays a bound covers may start: the
// first limit holds up to nearLight, the second up to maxLight.
struct ShadowReach {
    double nearLight;
    double maxLight;
};

// Raw values held as doubles: every product of a direction component
// (< 2^17) and an offset component (< 2^23) and the sums below are exact.
struct SphereShadowBound {
    double w[3];      // position - light
    double ww;        // |w|^2
    double limit[2];  // dd * ww - (d.w)^2 above this proves a miss (raw^4), near and far
    int index;        // the object's place in objects, set by the caller

    // d: the shadow direction, dd = |d|^2 (raw^2); tier 0 near, 1 far.
    bool ProvesMiss(const double (&d)[3], double dd, int tier) const
    {
        // |d x w|^2 by Lagrange's identity; only the two final products round.
        const double s = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
        return dd * ww - s * s > limit[tier];
    }
};

struct AcrossShadowBound {
    double k[3];      // d.k is the cross product of d with position - light across the axis
    double limit[2];  // (d.k)^2 above this proves a miss (raw^4), near and far
    int index;        // the object's place in objects, set by the caller

    bool ProvesMiss(const double (&d)[3], int tier) const
    {
        const double c = d[0] * k[0] + d[1] * k[1] + d[2] * k[2];
        return c * c > limit[tier];
    }
};

namespace shadow_bound_detail {

constexpr double kUnit = 65536.0;
constexpr double kEpsilon = 1.0 / kUnit;  // one raw step, in units
// Beyond this the query's squares could wrap (|o| <= 80 keeps every one of
// them below 2^15), so nothing farther is culled.
constexpr double kMaxOffset = 80.0;

// The miss limit (raw^4) for an object of radius^2 radiusSq (raw) whose
// offset from the light, across its axis for a cylinder, is offsetLength
// units long, for rays from up to maxLightDistance units away; negative when
// no limit can be proven.
inline double MissLimit(Fixed radiusSq, double offsetLength, double maxLightDistance)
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

} // namespace shadow_bound_detail

// Both limits for an offset of offsetLengthSq (raw^2) from the light; false
// when either cannot be proven.
inline bool ShadowMissLimits(double (&limit)[2], Fixed radiusSq, double offsetLengthSq, const ShadowReach& reach)
{
    using namespace shadow_bound_detail;
    const double offset = std::sqrt(offsetLengthSq) / kUnit;
    limit[0] = MissLimit(radiusSq, offset, reach.nearLight);
    limit[1] = MissLimit(radiusSq, offset, reach.maxLight);
    return !(limit[0] < 0 || limit[1] < 0);
}

// position - light, exactly, in raw units.
inline void LightOffset(double (&w)[3], const Vec3& position, const Vec3& light)
{
    w[0] = static_cast<double>(int64_t{position.x} - light.x);
    w[1] = static_cast<double>(int64_t{position.y} - light.y);
    w[2] = static_cast<double>(int64_t{position.z} - light.z);
}
