// Three-component fixed-point vectors. Operations write their first argument;
// it may alias an operand, since each component reads only its own operands.
// Dot products, cross products and normalisation are computed one way only,
// here, so that every caller gets bit-identical results.
#pragma once

#include "math/fixed.h"

struct Vec3 {
    Fixed x, y, z;
};

inline void VecSet(Vec3& out, Fixed x, Fixed y, Fixed z) { out.x = x; out.y = y; out.z = z; }
inline void VecAdd(Vec3& out, const Vec3& a, const Vec3& b) { out.x = a.x + b.x; out.y = a.y + b.y; out.z = a.z + b.z; }
inline void VecSub(Vec3& out, const Vec3& a, const Vec3& b) { out.x = a.x - b.x; out.y = a.y - b.y; out.z = a.z - b.z; }
inline void VecNeg(Vec3& out, const Vec3& a) { out.x = -a.x; out.y = -a.y; out.z = -a.z; }
inline void VecCopy(Vec3& out, const Vec3& a) { out = a; }

// Each product rounded on its own, then summed as wrapping int32.
inline Fixed VecDot(const Vec3& a, const Vec3& b)
{
    return FixMul(a.x, b.x) + FixMul(a.y, b.y) + FixMul(a.z, b.z);
}

void VecCross(Vec3& out, const Vec3& a, const Vec3& b);

// Scales v by FixRecip(length) (never divides) and returns the length.
// Inline: the ray tables and the light loop call it once per entry or light.
inline Fixed VecNormalize(Vec3& v)
{
    const Fixed length = FixSqrt(FixSquare(v.x) + FixSquare(v.y) + FixSquare(v.z));
    const Fixed inverse = FixRecip(length);
    v.x = FixMul(v.x, inverse);
    v.y = FixMul(v.y, inverse);
    v.z = FixMul(v.z, inverse);
    return length;
}
