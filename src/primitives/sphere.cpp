#include "primitives/sphere.h"

#include "render/render_state.h"

namespace {

// Constant term c = |o|^2 - r^2 of the half-coefficient quadratic
// t^2 + 2bt + c = 0 (a unit direction makes the leading coefficient 1).
inline Fixed OffsetConstant(const Vec3& o, Fixed radiusSq)
{
    return FixSquare(o.x) + FixSquare(o.y) + FixSquare(o.z) - radiusSq;
}

// No sign test follows either root: behind-the-origin roots stay negative.
inline Fixed NearRoot(Fixed b, Fixed c)
{
    const Fixed disc = FixSquare(b) - c;
    return disc < 0 ? -1 : -(b + FixSqrt(disc));
}

inline Fixed FarRoot(Fixed b, Fixed c)
{
    const Fixed disc = FixSquare(b) - c;
    return disc < 0 ? -1 : FixSqrt(disc) - b;
}

} // namespace

int SphereShape::TouchesPlane(const Vec3* normal, Fixed offset)
{
    // Both bounds tested directly: negating s would wrap at INT32_MIN.
    const Fixed s = VecDot(*normal, position) - offset;
    return s <= radius && s >= -radius ? 1 : 0;
}

void SphereShape::PrepareFrame(const Vec3* camera)
{
    VecSub(cameraOffset, *camera, position);
    cameraConstant = OffsetConstant(cameraOffset, radiusSq);
}

void SphereShape::SetSize(Fixed size)
{
    radius = size;
    radiusSq = FixSquare(size);
    invRadius = FixRecip(size);
}

Sphere::Sphere() { SetSize(kFixedOne); }

Fixed Sphere::Intersect(const Vec3* origin, const Vec3* dir)
{
    Vec3 o;
    VecSub(o, *origin, position);
    return NearRoot(VecDot(*dir, o), OffsetConstant(o, radiusSq));
}

Fixed Sphere::IntersectPrimary(const Vec3* dir)
{
    return NearRoot(VecDot(*dir, cameraOffset), cameraConstant);
}

void Sphere::NormalAt(Vec3* out, const Vec3* point)
{
    VecSet(*out, FixMul(point->x - position.x, invRadius), FixMul(point->y - position.y, invRadius),
           FixMul(point->z - position.z, invRadius));
}

// Planar projection along z; 32 texels per unit.
void Sphere::MapTexture(int gridIndex, const Vec3* point)
{
    uGrid[gridIndex] = (point->x - position.x + radiusSq) << 5;
    vGrid[gridIndex] = (point->y - position.y + radiusSq) << 5;
}

SphereInside::SphereInside() { SetSize(kFixedOne); }

Fixed SphereInside::Intersect(const Vec3* origin, const Vec3* dir)
{
    Vec3 o;
    VecSub(o, *origin, position);
    return FarRoot(VecDot(*dir, o), OffsetConstant(o, radiusSq));
}

Fixed SphereInside::IntersectPrimary(const Vec3* dir)
{
    return FarRoot(VecDot(*dir, cameraOffset), cameraConstant);
}

void SphereInside::NormalAt(Vec3* out, const Vec3* point)
{
    VecSet(*out, FixMul(position.x - point->x, invRadius), FixMul(position.y - point->y, invRadius),
           FixMul(position.z - point->z, invRadius));
}

// Planar projection along z; 16 texels per unit.
void SphereInside::MapTexture(int gridIndex, const Vec3* point)
{
    uGrid[gridIndex] = (point->x - position.x + radiusSq) << 4;
    vGrid[gridIndex] = (point->y - position.y + radiusSq) << 4;
}
