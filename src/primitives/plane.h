// Horizontal surfaces y = height: the infinite Plane, the Square patch and the
// Disc. Distances come from one integer division and carry 8 fraction bits;
// the normal is always the stored axis, whichever side the ray came from.
#pragma once

#include <algorithm>

#include "primitives/primitive.h"
#include "state/ray_range.h"
#include "state/render_state.h"

class Plane final : public Primitive {
public:
    Fixed cameraTerm = 0;  // (height - camera y) << 8, per frame
    Fixed height = 0;      // latched from position.y by SetSize only

    Plane();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    // MapTexture's coordinates, written to u and v instead of the grids.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;

    // False only when IntersectPrimary is below 1 for every direction in
    // range, from this frame's camera terms.
    bool PrimaryMayHit(const RayRange& range) const;
};

// Centred on position and following every move; any sign of distance is returned.
class Square final : public Primitive {
public:
    Fixed cameraTerm = 0;  // (position.y - camera y) << 8, per frame
    Fixed halfSize = 0;
    Fixed cameraDx = 0;    // camera x - position.x, per frame
    Fixed cameraDz = 0;    // camera z - position.z, per frame
    Fixed halfSizeSq = 0;  // also the texture offset

    Square();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    // MapTexture's coordinates, written to u and v instead of the grids.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;

    // False only when IntersectPrimary is below 1 for every direction in
    // range, from this frame's camera terms.
    bool PrimaryMayHit(const RayRange& range) const;
};

// The circle is centred on x = 0, z = sceneShift; position places only the
// texture and (at each PrepareFrame) the height.
class Disc final : public Primitive {
public:
    Fixed cameraTerm = 0;  // (height - camera y) << 8, per frame
    Fixed height = 0;      // latched from position.y by every PrepareFrame
    Fixed radius = 0;
    Fixed radiusSq = 0;    // hit bound and texture offset

    Disc();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    // MapTexture's coordinates, written to u and v instead of the grids.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;

    // False only when IntersectPrimary is below 1 for every direction in
    // range, from this frame's camera terms.
    bool PrimaryMayHit(const RayRange& range) const;
};

// The ray queries are inline so that the tracer's direct calls can inline them.
constexpr Fixed kMinPlanarHit = 16;  // raw; nearer crossings are self-hits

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

// PlaneDistance(scaledDelta, d.y) = (scaledDelta / d.y) << 8 is at most 0
// when d.y points away from the plane and the quotient is too small to wrap
// in the shift; d.y == 0 gives -1. Every planar class then returns t or -1,
// both below 1, so over a range of directions a hit needs this to be true.
inline bool PlaneDistanceMayHit(Fixed scaledDelta, const RayRange& r)
{
    constexpr int64_t kQuotientLimit = int64_t{1} << 23;  // larger quotients wrap in << 8
    if (scaledDelta == 0) return false;
    if (scaledDelta > 0) {
        if (r.hi[1] > 0) return true;
        return int64_t{scaledDelta} > kQuotientLimit * std::max<int64_t>(1, -int64_t{r.hi[1]});
    }
    if (r.lo[1] < 0) return true;
    return -int64_t{scaledDelta} > kQuotientLimit * std::max<int64_t>(1, r.lo[1]);
}

inline bool Plane::PrimaryMayHit(const RayRange& range) const { return PlaneDistanceMayHit(cameraTerm, range); }
inline bool Square::PrimaryMayHit(const RayRange& range) const { return PlaneDistanceMayHit(cameraTerm, range); }
inline bool Disc::PrimaryMayHit(const RayRange& range) const { return PlaneDistanceMayHit(cameraTerm, range); }

inline bool InsideSquare(Fixed x, Fixed z, Fixed halfSize)
{
    return x >= -halfSize && x <= halfSize && z >= -halfSize && z <= halfSize;
}

inline Fixed Plane::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((height - origin->y) << 8, dir->y);
    return t > kMinPlanarHit ? t : -1;
}

inline Fixed Plane::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    return t > kMinPlanarHit ? t : -1;
}

inline Fixed Square::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((position.y - origin->y) << 8, dir->y);
    const Fixed x = origin->x + FixMul(t, dir->x) - position.x;
    const Fixed z = origin->z + FixMul(t, dir->z) - position.z;
    return InsideSquare(x, z, halfSize) ? t : -1;
}

// No sign test: a crossing behind the camera comes back negative, a miss.
inline Fixed Square::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    const Fixed x = FixMul(t, dir->x) + cameraDx;
    const Fixed z = FixMul(t, dir->z) + cameraDz;
    return InsideSquare(x, z, halfSize) ? t : -1;
}

// Uses the height latched by the last PrepareFrame, not position.y.
inline Fixed Disc::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = PlaneDistance((height - origin->y) << 8, dir->y);
    const Fixed x = origin->x + FixMul(dir->x, t);
    const Fixed z = origin->z + FixMul(dir->z, t) - sceneShift;
    return t > kMinPlanarHit && FixSquare(x) + FixSquare(z) <= radiusSq ? t : -1;
}

inline Fixed Disc::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = PlaneDistance(cameraTerm, dir->y);
    const Fixed x = cameraPos.x + FixMul(dir->x, t);
    const Fixed z = cameraPos.z + FixMul(dir->z, t) - sceneShift;
    return t > kMinPlanarHit && FixSquare(x) + FixSquare(z) <= radiusSq ? t : -1;
}
