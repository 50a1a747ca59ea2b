#include "primitives/plane.h"

#include "render/render_state.h"

namespace {

constexpr Fixed kPlaneTextureOffset = 32 * kFixedOne;  // keeps the plane's u and v positive
constexpr Fixed kMinPlanarHit = 16;                    // raw; nearer crossings are self-hits

// Distance along a unit direction to a horizontal plane, from the height
// difference pre-scaled by 256: one integer division, 8 fraction bits. The
// quotient is formed in 64 bits so that the single overflowing pair
// (-2^31 / -1) wraps instead of trapping; every other quotient is unchanged.
inline Fixed PlaneDistance(Fixed scaledDelta, Fixed dirY)
{
    if (dirY == 0) {
        return -1;
    }
    return static_cast<Fixed>(static_cast<int64_t>(scaledDelta) / dirY) << 8;
}

inline bool InsideSquare(Fixed x, Fixed z, Fixed halfSize)
{
    return x >= -halfSize && x <= halfSize && z >= -halfSize && z <= halfSize;
}

// Planar x, z coordinates turned by the scene's texture angle, offset so that
// they stay positive over the patch; 16 texels per world unit.
inline void MapTurnedTexture(int gridIndex, const Vec3& position, const Vec3& point, Fixed offset)
{
    const Fixed dx = position.x - point.x;
    const Fixed dz = position.z - point.z;
    uGrid[gridIndex] = (FixMul(texRotCos, dx) + FixMul(texRotSin, dz) + offset) << 4;
    vGrid[gridIndex] = (FixMul(texRotCos, dz) - FixMul(texRotSin, dx) + offset) << 4;
}

} // namespace

Plane::Plane()
{
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(0);  // latches height 0 from the origin position
}

Fixed Plane::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((height - origin->y) << 8, dir->y);
    return t > kMinPlanarHit ? t : -1;
}

Fixed Plane::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    return t > kMinPlanarHit ? t : -1;
}

int Plane::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Plane::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Plane::MapTexture(int gridIndex, const Vec3* point)
{
    uGrid[gridIndex] = (position.x - point->x + kPlaneTextureOffset) << 4;
    vGrid[gridIndex] = (position.z - point->z + kPlaneTextureOffset) << 4;
}

void Plane::PrepareFrame(const Vec3* camera) { cameraTerm = (height - camera->y) << 8; }

// The size is meaningless for an infinite plane; this is where the height is taken.
void Plane::SetSize(Fixed) { height = position.y; }

Square::Square()
{
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

Fixed Square::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((position.y - origin->y) << 8, dir->y);
    const Fixed x = origin->x + FixMul(t, dir->x) - position.x;
    const Fixed z = origin->z + FixMul(t, dir->z) - position.z;
    return InsideSquare(x, z, halfSize) ? t : -1;
}

// No sign test: a crossing behind the camera comes back negative, a miss.
Fixed Square::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    const Fixed x = FixMul(t, dir->x) + cameraDx;
    const Fixed z = FixMul(t, dir->z) + cameraDz;
    return InsideSquare(x, z, halfSize) ? t : -1;
}

int Square::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Square::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Square::MapTexture(int gridIndex, const Vec3* point)
{
    MapTurnedTexture(gridIndex, position, *point, halfSizeSq);
}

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
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

// Uses the height latched by the last PrepareFrame, not position.y.
Fixed Disc::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((height - origin->y) << 8, dir->y);
    const Fixed x = origin->x + FixMul(dir->x, t);
    const Fixed z = origin->z + FixMul(dir->z, t) - sceneShift;
    return t > kMinPlanarHit && FixSquare(x) + FixSquare(z) <= radiusSq ? t : -1;
}

Fixed Disc::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    const Fixed x = cameraPos.x + FixMul(dir->x, t);
    const Fixed z = cameraPos.z + FixMul(dir->z, t) - sceneShift;
    return t > kMinPlanarHit && FixSquare(x) + FixSquare(z) <= radiusSq ? t : -1;
}

int Disc::TouchesPlane(const Vec3*, Fixed) { return 1; }

void Disc::NormalAt(Vec3* out, const Vec3*) { *out = axis; }

void Disc::MapTexture(int gridIndex, const Vec3* point)
{
    MapTurnedTexture(gridIndex, position, *point, radiusSq);
}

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
