// The ray-cylinder computation shared by all six cylinder classes, for a
// circular cylinder whose axis is parallel to x, y or z and passes through the
// object's position. The axis coordinate is a template parameter (&Vec3::x,
// &Vec3::y or &Vec3::z), so there is one implementation and no per-call branch.
#pragma once

#include "math/fixed.h"
#include "math/vec3.h"

// Per-frame camera terms: offset = camera - position, its axial part and the
// constant term of the quadratic.
inline void CylinderCameraTerms(Vec3& offset, Fixed& axial, Fixed& constant, const Vec3& camera,
                                const Vec3& position, const Vec3& axis, Fixed radiusSq)
{
    VecSub(offset, camera, position);
    axial = VecDot(axis, offset);
    constant = FixSquare(offset.x) + FixSquare(offset.y) + FixSquare(offset.z) - FixSquare(axial) -
               radiusSq;
}

// The dot product without the axis component: FixMul(a.a, b.a) is a term of
// its own in the sum, and wrapping sums do not depend on their order, so
// leaving out a term that would be cancelled gives the same bits.
template <Fixed Vec3::*Axis>
inline Fixed AcrossDot(const Vec3& a, const Vec3& b)
{
    if constexpr (Axis == &Vec3::x) {
        return FixMul(a.y, b.y) + FixMul(a.z, b.z);
    } else if constexpr (Axis == &Vec3::y) {
        return FixMul(a.x, b.x) + FixMul(a.z, b.z);
    } else {
        return FixMul(a.x, b.x) + FixMul(a.y, b.y);
    }
}

// Root of A t^2 + B t + C = 0 with A = 1 - d.a^2, B = 2 * halfB and C = q, in
// the steps' own rounding. Returned without a sign test: a root behind the
// origin, a ray along the axis (A = 0, exactly -1) and an out-of-range
// quotient all come out <= 0.
template <Fixed Vec3::*Axis, bool kFarRoot>
inline Fixed CylinderQuadraticRoot(Fixed halfB, Fixed q, const Vec3& d)
{
    const Fixed da = d.*Axis;
    const Fixed a = kFixedOne - FixSquare(da);
    const Fixed b = halfB << 1;
    const Fixed disc = FixSquare(b) - (FixMul(a, q) << 2);
    if (disc < 0) {
        return -1;
    }
    const Fixed root = FixSqrt(disc);
    return FixDiv(kFarRoot ? root - b : -(b + root), a << 1);
}

// Root of |o + t*d|^2 - (o.a + t*d.a)^2 = r^2 for a unit direction d, given the
// origin's offset o, its axial part k and the constant term q. B is
// o.d - d.a * k; when k is o.a itself (the axis is the unit axis, as every
// scene leaves it) the axial terms cancel exactly and are not computed.
template <Fixed Vec3::*Axis, bool kFarRoot>
inline Fixed CylinderRoot(const Vec3& o, Fixed k, Fixed q, const Vec3& d)
{
    const Fixed halfB = k == o.*Axis ? AcrossDot<Axis>(o, d) : VecDot(o, d) - FixMul(d.*Axis, k);
    return CylinderQuadraticRoot<Axis, kFarRoot>(halfB, q, d);
}

// The same from an arbitrary origin; keeps origin - position in rayOffset.
// Here k is always the axial component itself, so both B and q lose their
// cancelling axial terms.
template <Fixed Vec3::*Axis, bool kFarRoot>
inline Fixed CylinderRayRoot(Vec3& rayOffset, const Vec3& origin, const Vec3& position,
                             Fixed radiusSq, const Vec3& d)
{
    VecSub(rayOffset, origin, position);
    const Fixed q = AcrossDot<Axis>(rayOffset, rayOffset) - radiusSq;
    return CylinderQuadraticRoot<Axis, kFarRoot>(AcrossDot<Axis>(rayOffset, d), q, d);
}

// Unit normal from a surface offset: scaled by 1/radius, axis component 0.
template <Fixed Vec3::*Axis>
inline void CylinderNormal(Vec3& out, const Vec3& offset, Fixed invRadius)
{
    Vec3 n = {FixMul(offset.x, invRadius), FixMul(offset.y, invRadius), FixMul(offset.z, invRadius)};
    n.*Axis = 0;
    out = n;
}

inline void CylinderSizeTerms(Fixed& radius, Fixed& radiusSq, Fixed& invRadius, Fixed size)
{
    radius = size;
    radiusSq = FixSquare(size);
    invRadius = FixRecip(size);
}
