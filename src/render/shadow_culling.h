// Shadow-ray culling: per frame and light, each object with a shadow bound
// (spheres and cylinders seen from outside) contributes it, and the shadow
// test skips the queries the bounds prove to miss, so every result stays the
// same. Other classes are always queried. The bounds and their proof are the
// shapes' own (primitives/shadow_bound.h); this side gathers them per light
// and applies them per ray.
#pragma once

#include <cstdint>

#include "math/vec3.h"
#include "primitives/shadow_bound.h"
#include "state/render_state.h"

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
    for (int n = 0; n < cull.sphereCount; ++n) {
        const SphereShadowBound& b = cull.spheres[n];
        if (!b.ProvesMiss(d, ddd, tier)) mayHit |= 1u << b.index;
    }
    for (int n = 0; n < cull.acrossCount; ++n) {
        const AcrossShadowBound& b = cull.across[n];
        if (!b.ProvesMiss(d, tier)) mayHit |= 1u << b.index;
    }
    return mayHit;
}
