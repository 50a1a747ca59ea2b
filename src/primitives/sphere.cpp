/*
 * Implements the sphere shapes. SphereShape holds the shared plane test, the per-frame camera
 * terms and the size terms. Sphere and SphereInside differ here in the sign of the normal and in
 * texture scale. SetSize must come before PrepareFrame, because the camera constant is built from
 * radiusSq.
 */
#include "primitives/sphere.h"

#include "state/render_state.h"

int SphereShape::TouchesPlane(const Vec3* normal, Fixed offset)
{
    // Both bounds tested directly: negating s would wrap at INT32_MIN.
    const Fixed s = VecDot(*normal, position) - offset;
    return s <= radius && s >= -radius ? 1 : 0;
}

void SphereShape::PrepareFrame(const Vec3* camera)
{
    VecSub(cameraOffset, *camera, position);
    // The constant mixes the camera offset with radiusSq, so a later SetSize or move needs a new
    // PrepareFrame before IntersectPrimary.
    cameraConstant = SphereOffsetConstant(cameraOffset, radiusSq);
}

void SphereShape::SetSize(Fixed size)
{
    radius = size;
    radiusSq = FixSquare(size);
    // invRadius lets NormalAt scale the offset to unit length with multiplies instead of
    // divisions.
    invRadius = FixRecip(size);
}

Sphere::Sphere()
{
    kind = ShapeKind::kSphere;
    SetSize(kFixedOne);
}

void Sphere::NormalAt(Vec3* out, const Vec3* point)
{
    VecSet(*out, FixMul(point->x - position.x, invRadius), FixMul(point->y - position.y, invRadius),
           FixMul(point->z - position.z, invRadius));
}

// Planar projection along z; 32 texels per unit.
void Sphere::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    // Radius 2 adds radiusSq 4, so offsets from -2 to 2 become 2 to 6 units before the shift.
    u = (point.x - position.x + radiusSq) << 5;
    v = (point.y - position.y + radiusSq) << 5;
}

void Sphere::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

SphereInside::SphereInside()
{
    kind = ShapeKind::kSphereInside;
    SetSize(kFixedOne);
}

void SphereInside::NormalAt(Vec3* out, const Vec3* point)
{
    // Position minus point makes the normal face inward, toward the centre.
    VecSet(*out, FixMul(position.x - point->x, invRadius), FixMul(position.y - point->y, invRadius),
           FixMul(position.z - point->z, invRadius));
}

// Planar projection along z; 16 texels per unit.
void SphereInside::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    u = (point.x - position.x + radiusSq) << 4;
    v = (point.y - position.y + radiusSq) << 4;
}

void SphereInside::MapTexture(int gridIndex, const Vec3* point)
{
    TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]);
}
