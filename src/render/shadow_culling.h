// Shadow-ray culling: per frame and light, each sphere and cylinder gets a
// bound that proves, from one cross product per shadow ray, that its
// Intersect finds a negative discriminant and so returns -1. Such an object
// cannot be in the way, whatever the ray, so the shadow test skips its query
// and every result stays the same. Other classes are always queried.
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

#include <cstdint>

#include "math/vec3.h"
#include "render/render_state.h"

// Raw values held as doubles: every product of a direction component
// (< 2^17) and an offset component (< 2^23) and the sums below are exact.
struct SphereShadowBound {
    double w[3];      // position - light
    double ww;        // |w|^2
    double limit[2];  // dd * ww - (d.w)^2 above this proves a miss (raw^4), near and far
    int index;
};

struct AcrossShadowBound {
    double k[3];      // d.k is the cross product of d with position - light across the axis
    double limit[2];  // (d.k)^2 above this proves a miss (raw^4), near and far
    int index;
};

// Per light: the bounds of the frame's spheres and of its cylinders.
struct LightShadowCulling {
    int64_t nearLightDistanceSq = -1;  // raw^2: rays from this near use the first limits
    int64_t maxLightDistanceSq = -1;   // raw^2: rays from farther away are not culled
    uint32_t casters = 0;              // bit i: objects[i] casts shadows
    uint32_t unbounded = 0;            // bit i: objects[i] has no bound, always queried
    int sphereCount = 0;
    SphereShadowBound spheres[kMaxObjects];
    int acrossCount = 0;
    AcrossShadowBound across[kMaxObjects];  // cylinders
};

// Written by PrepareShadowCulling, one per light in use.
extern LightShadowCulling shadowCulling[kMaxLights];

// Rebuilds the bounds from the objects and lights as they stand; call when
// they are in place for the frame, before tracing.
void PrepareShadowCulling();

// How far |d|^2 (raw, 2^32 = 1.0) may exceed 1 for a ray to be culled: the
// floored length makes a light vector normalise a little long, more so the
// shorter it is.
constexpr int64_t kCullDirExcess = int64_t{1} << 17;
// Rays from within this many units of the light get the tighter first limits.
constexpr double kCullNearLight = 16.0;

// Bit i set: objects[i]'s Intersect may hit the shadow ray along dir, the
// normalised form of toLight (from the ray's origin to the light). Every bit
// is set when the ray lies outside the ranges the bounds were built for.
inline uint32_t ShadowMayHit(const LightShadowCulling& cull, const Vec3& toLight, const Vec3& dir)
{
    const int64_t vv = int64_t{toLight.x} * toLight.x + int64_t{toLight.y} * toLight.y + int64_t{toLight.z} * toLight.z;
    const int64_t dd = int64_t{dir.x} * dir.x + int64_t{dir.y} * dir.y + int64_t{dir.z} * dir.z;
    if (vv > cull.maxLightDistanceSq || dd - (int64_t{1} << 32) > kCullDirExcess) return ~0u;
    const int tier = vv > cull.nearLightDistanceSq;

    const double d[3] = {static_cast<double>(dir.x), static_cast<double>(dir.y), static_cast<double>(dir.z)};
    const double ddd = static_cast<double>(dd);
    uint32_t mayHit = cull.unbounded;
    // |d x w|^2 by Lagrange's identity; only the two final products round.
    for (int n = 0; n < cull.sphereCount; ++n) {
        const SphereShadowBound& b = cull.spheres[n];
        const double s = d[0] * b.w[0] + d[1] * b.w[1] + d[2] * b.w[2];
        if (!(ddd * b.ww - s * s > b.limit[tier])) mayHit |= 1u << b.index;
    }
    for (int n = 0; n < cull.acrossCount; ++n) {
        const AcrossShadowBound& b = cull.across[n];
        const double c = d[0] * b.k[0] + d[1] * b.k[1] + d[2] * b.k[2];
        if (!(c * c > b.limit[tier])) mayHit |= 1u << b.index;
    }
    return mayHit;
}
