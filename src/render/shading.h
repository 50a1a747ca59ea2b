// The shading arithmetic every tracer of the scenes shares: the exact one
// and the remaster's compute light, fog and the mirror bounce with these,
// so the two pictures can only differ in where they trace, never in how a
// traced point is lit.
#pragma once

#include "math/fixed.h"
#include "math/vec3.h"
#include "primitives/primitive.h"
#include "render/trace.h"
#include "state/render_state.h"

constexpr Fixed kAttenuationOffset = 400 * kFixedOne;  // added to the light distance
constexpr Fixed kAttenuationFactor = 98;               // 0.0015 per unit of offset distance
constexpr Fixed kMirrorFactor = 2 * kFixedOne;         // reflection: d - 2(n.d)n

// The level is never clamped from above, so a bright point on the last
// shade-table row would index past the table's end; the tables' last entry
// is the furthest any shade value may reach.
inline int ClampShade(int shade)
{
    if (shade < 0) return 0;
    return shade > kMaxShade ? kMaxShade : shade;
}

// Linear fade from full light at fogStart to none at farDistance.
inline Fixed ApplyFog(Fixed sum, Fixed distance)
{
    if (distance <= fogStart) return sum;
    const Fixed fogged = FixMul(FixMul(sum, farDistance - distance), fogScale);
    return fogged < 0 ? 0 : fogged;
}

// One lit light's diffuse term at incidence cosine ndl and distance dist.
inline Fixed DiffuseLight(const Material& mat, const Light& light, Fixed ndl, Fixed dist)
{
    return FixDiv(FixMul(FixMul(mat.diffuse, light.intensity), ndl), FixMul(dist + kAttenuationOffset, kAttenuationFactor));
}

// normal becomes the mirror direction of dir about it: dir - 2 (n.dir) n, in
// the fixed steps' own rounding; reversed is -dir, left for the caller.
inline void MirrorAbout(Vec3& normal, Vec3& reversed, const Vec3& dir)
{
    VecNeg(reversed, dir);
    const Fixed k = VecDot(normal, reversed);
    VecSet(normal, FixMul(normal.x, k), FixMul(normal.y, k), FixMul(normal.z, k));
    VecSet(normal, FixMul(normal.x, kMirrorFactor), FixMul(normal.y, kMirrorFactor), FixMul(normal.z, kMirrorFactor));
    VecAdd(normal, normal, dir);
}
