// Cylinders whose axis is vertical and passes through position: CylinderY (a
// textured column seen from outside, its pattern turning with sceneClock),
// ColumnY (untextured, cut off above `top`) and TubeY (a shaft seen from
// inside). All three use the shared axis-aligned cylinder core.
#pragma once

#include "primitives/primitive.h"

class CylinderY final : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};   // camera - position, per frame
    Vec3 textureRef = {0, 0, 0};     // radius vector turned by sceneClock, per frame
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt, read by MapTexture
    Vec3 rayOffset = {0, 0, 0};      // scratch of Intersect
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed textureBias = 0;           // 4 * radiusSq
    Fixed radius = 0;
    Fixed cameraAxial = 0;           // axis . cameraOffset, per frame
    Fixed cameraConstant = 0;        // |cameraOffset|^2 - cameraAxial^2 - radiusSq, per frame

    CylinderY();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

// Only the near intersection is tested against `top`; the column has no cap.
class ColumnY final : public Primitive {
public:
    Fixed top = 0;                   // hits above this height are misses
    Vec3 cameraOffset = {0, 0, 0};
    Vec3 surfaceOffset = {0, 0, 0};
    Vec3 rayOffset = {0, 0, 0};
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed radius = 0;
    Fixed cameraAxial = 0;
    Fixed cameraConstant = 0;

    ColumnY();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

class TubeY final : public Primitive {
public:
    Vec3 cameraOffset = {0, 0, 0};
    Vec3 textureRef = {0, 0, 0};     // fixed at (radius, 0, 0)
    Vec3 surfaceOffset = {0, 0, 0};  // scratch of NormalAt and MapTexture
    Vec3 rayOffset = {0, 0, 0};
    Fixed radiusSq = 0;
    Fixed invRadius = 0;
    Fixed textureBias = 0;           // 4 * radiusSq
    Fixed radius = 0;
    Fixed cameraAxial = 0;
    Fixed cameraConstant = 0;

    TubeY();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
    int TouchesPlane(const Vec3* normal, Fixed offset) override;
    void NormalAt(Vec3* out, const Vec3* point) override;
    void MapTexture(int gridIndex, const Vec3* point) override;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};
