#include "primitives/plane.h"

#include "state/render_state.h"

namespace {

constexpr Fixed kPlaneTextureOffset = 32 * kFixedOne;  // keeps the plane's u and v positive

// Planar x, z coordinates turned by the scene's texture angle, offset so that
// they stay positive over the patch; 16 texels per world unit.
inline void TurnedTexture(const Vec3& position, const Vec3& point, Fixed offset, Fixed& u, Fixed& v)
{
    const Fixed dx = position.x - point.x;
    const Fixed dz = position.z - point.z;
    u = (FixMul(texRotCos, dx) + FixMul(texRotSin, dz) + offset) << 4;
    v = (FixMul(texRotCos, dz) - FixMul(texRotSin, dx) + offset) << 4;
}

} // namespace

Plane::Plane()
{
    kind = ShapeKind::kPlane;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(0);  // latches height 0 from the origin position
}

int Plane::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Plane::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Plane::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    u = (position.x - point.x + kPlaneTextureOffset) << 4;
    v = (position.z - point.z + kPlaneTextureOffset) << 4;
}

void Plane::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

void Plane::PrepareFrame(const Vec3* camera) { cameraTerm = (height - camera->y) << 8; }

// The size is meaningless for an infinite plane; this is where the height is taken.
void Plane::SetSize(Fixed) { height = position.y; }

Square::Square()
{
    kind = ShapeKind::kSquare;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

int Square::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Square::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Square::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    TurnedTexture(position, point, halfSizeSq, u, v);
}

void Square::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

void Square::PrepareFrame(const Vec3* camera)
{
    cameraTerm = (position.y - camera->y) << 8;
    cameraDx = camera->x - position.x;
    cameraDz = camera->z - position.z;
}

void Square::SetSize(Fixed size)
{
    halfSize = size;
    halfSizeSq = FixSquare(size);
}

Disc::Disc()
{
    kind = ShapeKind::kDisc;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

int Disc::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Disc::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Disc::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    TurnedTexture(position, point, radiusSq, u, v);
}

void Disc::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

void Disc::PrepareFrame(const Vec3* camera)
{
    height = position.y;
    cameraTerm = (height - camera->y) << 8;
}

void Disc::SetSize(Fixed size)
{
    radius = size;
    radiusSq = FixSquare(size);
}
