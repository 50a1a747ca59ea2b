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

// Root of |o + t*d|^2 - (o.a + t*d.a)^2 = r^2 for a unit direction d, given the
// origin's offset o, its axial part k and the constant term q. Returned without
// a sign test: a root behind the origin, a ray along the axis (A = 0, exactly
// -1) and an out-of-range quotient all come out <= 0.
template <Fixed Vec3::*Axis, bool kFarRoot>
inline Fixed CylinderRoot(const Vec3& o, Fixed k, Fixed q, const Vec3& d)
{
    const Fixed da = d.*Axis;
    const Fixed a = kFixedOne - FixSquare(da);
    const Fixed b = (VecDot(o, d) - FixMul(da, k)) << 1;
    const Fixed disc = FixSquare(b) - (FixMul(a, q) << 2);
    if (disc < 0) {
        return -1;
    }
    const Fixed root = FixSqrt(disc);
    return FixDiv(kFarRoot ? root - b : -(b + root), a << 1);
}

// The same from an arbitrary origin; keeps origin - position in rayOffset.
template <Fixed Vec3::*Axis, bool kFarRoot>
inline Fixed CylinderRayRoot(Vec3& rayOffset, const Vec3& origin, const Vec3& position,
                             Fixed radiusSq, const Vec3& d)
{
    VecSub(rayOffset, origin, position);
    const Fixed k = rayOffset.*Axis;
    const Fixed q = FixSquare(rayOffset.x) + FixSquare(rayOffset.y) + FixSquare(rayOffset.z) -
                    FixSquare(k) - radiusSq;
    return CylinderRoot<Axis, kFarRoot>(rayOffset, k, q, d);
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
