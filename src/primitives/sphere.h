// Spheres about position: Sphere is seen from outside (near root, outward
// normal), SphereInside from within (far root, inward normal). Both share one
// field layout; neither tests the sign of its root. Only Sphere has culling
// bounds: from inside, every ray hits.
#pragma once

#include "primitives/primitive.h"
#include "primitives/shadow_bound.h"
#include "primitives/step_ranges.h"
#include "state/ray_range.h"

class SphereShape : public Primitive {
public:
    Fixed radiusSq = 0;
    Fixed invRadius = 0;       // normals multiply by it instead of dividing
    Fixed radius = 0;
    Fixed cameraConstant = 0;  // |cameraOffset|^2 - radiusSq, per frame
    Vec3 cameraOffset = {0, 0, 0};  // camera - position, per frame

    int TouchesPlane(const Vec3* normal, Fixed offset) final;
    void PrepareFrame(const Vec3* camera) final;
    void SetSize(Fixed size) final;

protected:
    SphereShape() = default;
    ~SphereShape() = default;
};

class Sphere final : public SphereShape {
public:
    Sphere();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    // MapTexture's coordinates, written to u and v instead of the grids.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;

    // False only when IntersectPrimary is below 1 for every direction in
    // range, from this frame's camera terms.
    bool PrimaryMayHit(const RayRange& range) const;
    // The bound of this frame's position for shadow rays toward light; false
    // when none can be proven.
    bool ShadowBound(SphereShadowBound& out, const Vec3& light, const ShadowReach& reach) const;
};

class SphereInside final : public SphereShape {
public:
    SphereInside();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;
};

// The ray queries are inline so that the tracer's direct calls can inline them.
// Constant term c = |o|^2 - r^2 of the half-coefficient quadratic
// t^2 + 2bt + c = 0 (a unit direction makes the leading coefficient 1).
inline Fixed SphereOffsetConstant(const Vec3& o, Fixed radiusSq)
{
    return FixSquare(o.x) + FixSquare(o.y) + FixSquare(o.z) - radiusSq;
}

// No sign test follows either root: behind-the-origin roots stay negative.
inline Fixed SphereNearRoot(Fixed b, Fixed c)
{
    const Fixed disc = FixSquare(b) - c;
    return disc < 0 ? -1 : -(b + FixSqrt(disc));
}

inline Fixed SphereFarRoot(Fixed b, Fixed c)
{
    const Fixed disc = FixSquare(b) - c;
    return disc < 0 ? -1 : FixSqrt(disc) - b;
}

// Near root -(b + sqrt(b^2 - c)) over a range of directions: below 1 for
// all of them when b >= 0 (the root is -(b + root) <= 0 and the sum cannot
// wrap) or when the discriminant is provably negative (the root is -1).
inline bool SphereNearRootMayHit(const Vec3& o, Fixed c, const RayRange& r)
{
    StepRange b;
    if (!DotRange<-1>(o, r, b)) return true;
    if (b.lo >= 0 && b.hi + kSqrtBound <= kStepInt32Max) return false;
    const StepRange square = SquareRange(b);
    if (!FitsFixed(square)) return true;
    const StepRange disc = {square.lo - c, square.hi - c};
    return !(FitsFixed(disc) && disc.hi < 0);
}

inline bool Sphere::PrimaryMayHit(const RayRange& range) const
{
    return SphereNearRootMayHit(cameraOffset, cameraConstant, range);
}

inline bool Sphere::ShadowBound(SphereShadowBound& out, const Vec3& light, const ShadowReach& reach) const
{
    LightOffset(out.w, position, light);
    out.ww = out.w[0] * out.w[0] + out.w[1] * out.w[1] + out.w[2] * out.w[2];
    return ShadowMissLimits(out.limit, radiusSq, out.ww, reach);
}

inline Fixed Sphere::Intersect(const Vec3* origin, const Vec3* dir)
{
    Vec3 o;
    VecSub(o, *origin, position);
    return SphereNearRoot(VecDot(*dir, o), SphereOffsetConstant(o, radiusSq));
}

inline Fixed Sphere::IntersectPrimary(const Vec3* dir)
{
    return SphereNearRoot(VecDot(*dir, cameraOffset), cameraConstant);
}

inline Fixed SphereInside::Intersect(const Vec3* origin, const Vec3* dir)
{
    Vec3 o;
    VecSub(o, *origin, position);
    return SphereFarRoot(VecDot(*dir, o), SphereOffsetConstant(o, radiusSq));
}

inline Fixed SphereInside::IntersectPrimary(const Vec3* dir)
{
    return SphereFarRoot(VecDot(*dir, cameraOffset), cameraConstant);
}
