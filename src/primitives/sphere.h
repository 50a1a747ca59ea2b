// Spheres about position: Sphere is seen from outside (near root, outward
// normal), SphereInside from within (far root, inward normal). Both share one
// field layout; neither tests the sign of its root.
#pragma once

#include "primitives/primitive.h"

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
};

class SphereInside final : public SphereShape {
public:
    SphereInside();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
};
