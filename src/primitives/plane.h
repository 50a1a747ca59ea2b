// Horizontal surfaces y = height: the infinite Plane, the Square patch and the
// Disc. Distances come from one integer division and carry 8 fraction bits;
// the normal is always the stored axis, whichever side the ray came from.
#pragma once

#include "primitives/primitive.h"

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
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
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
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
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
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};
