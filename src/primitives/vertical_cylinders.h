// Cylinders whose axis is vertical and passes through position: CylinderY (a
// textured column seen from outside, its pattern turning with sceneClock),
// ColumnY (untextured, cut off above `top`) and TubeY (a shaft seen from
// inside). All three use the shared axis-aligned cylinder core.
#pragma once

#include "primitives/cylinder_core.h"
#include "primitives/primitive.h"
#include "render/render_state.h"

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

// The ray queries are inline so that the tracer's direct calls can inline them.
constexpr Fixed Vec3::*kVertical = &Vec3::y;

// The column's cut: only the near root is tested against the top height.
inline Fixed ColumnCutAtTop(Fixed t, Fixed originY, Fixed dirY, Fixed top)
{
    if (t < 0) {
        return -1;
    }
    return originY + FixMul(dirY, t) <= top ? t : -1;
}

inline Fixed CylinderY::Intersect(const Vec3* origin, const Vec3* dir)
{
    return CylinderRayRoot<kVertical, false>(rayOffset, *origin, position, radiusSq, *dir);
}

inline Fixed CylinderY::IntersectPrimary(const Vec3* dir)
{
    return CylinderRoot<kVertical, false>(cameraOffset, cameraAxial, cameraConstant, *dir);
}

inline Fixed ColumnY::Intersect(const Vec3* origin, const Vec3* dir)
{
    const Fixed t = CylinderRayRoot<kVertical, false>(rayOffset, *origin, position, radiusSq, *dir);
    return ColumnCutAtTop(t, origin->y, dir->y, top);
}

inline Fixed ColumnY::IntersectPrimary(const Vec3* dir)
{
    const Fixed t = CylinderRoot<kVertical, false>(cameraOffset, cameraAxial, cameraConstant, *dir);
    return ColumnCutAtTop(t, cameraPos.y, dir->y, top);
}

inline Fixed TubeY::Intersect(const Vec3* origin, const Vec3* dir)
{
    return CylinderRayRoot<kVertical, true>(rayOffset, *origin, position, radiusSq, *dir);
}

inline Fixed TubeY::IntersectPrimary(const Vec3* dir)
{
    return CylinderRoot<kVertical, true>(cameraOffset, cameraAxial, cameraConstant, *dir);
}
