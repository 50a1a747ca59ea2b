// The ray-cylinder computation shared by all six cylinder classes, for a
// circular cylinder whose axis is parallel to x, y or z and passes through the
// object's position, with its culling bounds and the base class that holds
// the six classes' common fields and operations. The axis coordinate is a
// template parameter (&Vec3::x, &Vec3::y or &Vec3::z), so there is one
// implementation and no per-call branch.
#pragma once

#include "math/fixed.h"
#include "math/vec3.h"
#include "primitives/primitive.h"
#include "primitives/shadow_bound.h"
#include "primitives/step_ranges.h"
#include "state/ray_range.h"

// 0, 1 or 2 for the axis field &Vec3::x, &Vec3::y or &Vec3::z.
template <Fixed Vec3::*Axis>
constexpr int kAxisIndex = Axis == &Vec3::x ? 0 : Axis == &Vec3::y ? 1 : 2;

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

// Over a range of directions, false only when the near root of CylinderRoot
// (kFarRoot false) is below 1 for all of them: FixDiv(-(b + root), 2a), b the
// doubled across-axis dot product, a = 1 - d.a^2, disc = b^2 - 4 FixMul(a, q).
template <Fixed Vec3::*Axis>
inline bool CylinderNearRootMayHit(const Vec3& o, Fixed k, Fixed q, const RayRange& r)
{
    constexpr int axis = kAxisIndex<Axis>;
    // Only the cancelled form of B is bounded; a tilted axis is never culled.
    if (k != o.*Axis) return true;
    StepRange halfB;
    if (!DotRange<axis>(o, r, halfB)) return true;
    const StepRange b = {halfB.lo * 2, halfB.hi * 2};
    if (!FitsFixed(b)) return true;
    // b >= 1: a negative numerator always gives FixDiv a negative result.
    if (b.lo >= 1 && b.hi + kSqrtBound <= kStepInt32Max) return false;
    const StepRange axial = SquareRange(ComponentRange(r, axis));
    if (!FitsFixed(axial)) return true;
    const StepRange a = {kFixedOne - axial.hi, kFixedOne - axial.lo};
    const StepRange aq = MulRange(q, a);
    const StepRange aq4 = {aq.lo * 4, aq.hi * 4};
    const StepRange square = SquareRange(b);
    if (!FitsFixed(aq) || !FitsFixed(aq4) || !FitsFixed(square)) return true;
    const StepRange disc = {square.lo - aq4.hi, square.hi - aq4.lo};
    return !(FitsFixed(disc) && disc.hi < 0);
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

// The shadow bound of a cylinder about position for rays toward light: only
// the offset across the axis plays a part in the query.
template <Fixed Vec3::*Axis>
inline bool CylinderShadowBound(AcrossShadowBound& out, const Vec3& position, Fixed radiusSq, const Vec3& light,
                                const ShadowReach& reach)
{
    constexpr int axis = kAxisIndex<Axis>;
    constexpr int p = axis == 0 ? 1 : 0;
    constexpr int q = axis == 2 ? 1 : 2;
    double w[3];
    LightOffset(w, position, light);
    if (!ShadowMissLimits(out.limit, radiusSq, w[p] * w[p] + w[q] * w[q], reach)) return false;
    // d_p w_q - d_q w_p as a dot product with d; the axis weight is 0.
    out.k[axis] = 0;
    out.k[p] = w[q];
    out.k[q] = -w[p];
    return true;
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

// The six cylinder classes: the axis is the class's own, kInside picks the far
// root and the inward normal of a tube seen from within. Derived classes add
// their texture terms and, for the column, the cut at the top.
template <Fixed Vec3::*Axis, bool kInside>
class CylinderShape : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};   // camera - position, per frame
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt (and MapTexture where it says so)
    Vec3 rayOffset = {0, 0, 0};      // scratch of Intersect
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed radius = 0;
    Fixed cameraAxial = 0;           // axis . cameraOffset, per frame
    Fixed cameraConstant = 0;        // |cameraOffset|^2 - cameraAxial^2 - radiusSq, per frame

    // The ray queries are inline so that the tracer's direct calls can inline them.
    Fixed Intersect(const Vec3* origin, const Vec3* dir) override
    {
        return CylinderRayRoot<Axis, kInside>(rayOffset, *origin, position, radiusSq, *dir);
    }

    Fixed IntersectPrimary(const Vec3* dir) override
    {
        return CylinderRoot<Axis, kInside>(cameraOffset, cameraAxial, cameraConstant, *dir);
    }

    int TouchesPlane(const Vec3*, Fixed) final { return 1; }

    // Seen from inside, the offset points from the wall toward the axis.
    void NormalAt(Vec3* out, const Vec3* point) override
    {
        if constexpr (kInside) {
            VecSub(surfaceOffset, position, *point);
        } else {
            VecSub(surfaceOffset, *point, position);
        }
        CylinderNormal<Axis>(*out, surfaceOffset, invRadius);
    }

    void MapTexture(int, const Vec3*) override {}

    void PrepareFrame(const Vec3* camera) override
    {
        CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
    }

    void SetSize(Fixed size) override { CylinderSizeTerms(radius, radiusSq, invRadius, size); }

    // Culling bounds, of the near root only: a tube's far root has none.
    // False only when IntersectPrimary is below 1 for every direction in
    // range, from this frame's camera terms.
    bool PrimaryMayHit(const RayRange& range) const
        requires(!kInside)
    {
        return CylinderNearRootMayHit<Axis>(cameraOffset, cameraAxial, cameraConstant, range);
    }

    // The bound of this frame's position for shadow rays toward light; false
    // when none can be proven.
    bool ShadowBound(AcrossShadowBound& out, const Vec3& light, const ShadowReach& reach) const
        requires(!kInside)
    {
        return CylinderShadowBound<Axis>(out, position, radiusSq, light, reach);
    }

protected:
    // Unit axis, size 1.0; a class with texture terms sets its size again.
    explicit CylinderShape(ShapeKind shapeKind)
    {
        kind = shapeKind;
        axis.*Axis = kFixedOne;
        CylinderShape::SetSize(kFixedOne);
    }
    ~CylinderShape() = default;  // objects live in their scenes; never deleted through this interface
};
