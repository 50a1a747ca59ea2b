// Cylinders whose axis is horizontal and passes through position: the rods
// CylinderX and CylinderZ seen from outside, untextured, and the tunnel TubeZ
// seen from inside, textured by projection onto the floor plane. All three use
// the shared axis-aligned cylinder core.
#pragma once

#include "primitives/cylinder_core.h"
#include "primitives/primitive.h"

class CylinderX final : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};   // camera - position, per frame
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt
    Vec3 rayOffset = {0, 0, 0};      // scratch of Intersect
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed radius = 0;
    Fixed cameraAxial = 0;           // axis . cameraOffset, per frame
    Fixed cameraConstant = 0;        // |cameraOffset|^2 - cameraAxial^2 - radiusSq, per frame

    CylinderX();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

class CylinderZ final : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};   // camera - position, per frame
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt
    Vec3 rayOffset = {0, 0, 0};      // scratch of Intersect
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed radius = 0;
    Fixed cameraAxial = 0;           // axis . cameraOffset, per frame
    Fixed cameraConstant = 0;        // |cameraOffset|^2 - cameraAxial^2 - radiusSq, per frame

    CylinderZ();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

class TubeZ final : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt and MapTexture
    Vec3 rayOffset = {0, 0, 0};
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed textureBias = 0;           // radius + 8 * radiusSq
    Fixed radius = 0;
    Fixed cameraAxial = 0;
    Fixed cameraConstant = 0;

    TubeZ();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

// The ray queries are inline so that the tracer's direct calls can inline them.
inline Fixed CylinderX::Intersect(const Vec3* origin, const Vec3* dir)
{
    return CylinderRayRoot<&Vec3::x, false>(rayOffset, *origin, position, radiusSq, *dir);
}

inline Fixed CylinderX::IntersectPrimary(const Vec3* dir)
{
    return CylinderRoot<&Vec3::x, false>(cameraOffset, cameraAxial, cameraConstant, *dir);
}

inline Fixed CylinderZ::Intersect(const Vec3* origin, const Vec3* dir)
{
    return CylinderRayRoot<&Vec3::z, false>(rayOffset, *origin, position, radiusSq, *dir);
}

inline Fixed CylinderZ::IntersectPrimary(const Vec3* dir)
{
    return CylinderRoot<&Vec3::z, false>(cameraOffset, cameraAxial, cameraConstant, *dir);
}

inline Fixed TubeZ::Intersect(const Vec3* origin, const Vec3* dir)
{
    return CylinderRayRoot<&Vec3::z, true>(rayOffset, *origin, position, radiusSq, *dir);
}

inline Fixed TubeZ::IntersectPrimary(const Vec3* dir)
{
    return CylinderRoot<&Vec3::z, true>(cameraOffset, cameraAxial, cameraConstant, *dir);
}
