// Cylinders whose axis is vertical and passes through position: CylinderY (a
// textured column seen from outside, its pattern turning with sceneClock),
// ColumnY (untextured, cut off above `top`) and TubeY (a shaft seen from
// inside). All three share CylinderShape.
#pragma once

#include "primitives/cylinder_core.h"
#include "state/render_state.h"

constexpr Fixed Vec3::*kVertical = &Vec3::y;

class CylinderY final : public CylinderShape<kVertical, false> {
public:
    Vec3 textureRef = {0, 0, 0};  // radius vector turned by sceneClock, per frame
    Fixed textureBias = 0;        // 4 * radiusSq

    CylinderY();

    void MapTexture(int gridIndex, const Vec3* point) override;
    // MapTexture's coordinates, written to u and v instead of the grids.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const;
    void PrepareFrame(const Vec3* camera) override;
    void SetSize(Fixed size) override;
};

// Only the near intersection is tested against `top`; the column has no cap.
// Its culling bounds are the cylinder's: the cut returns t or -1, so a root
// the bounds prove below 1 (or -1) stays so.
class ColumnY final : public CylinderShape<kVertical, false> {
public:
    Fixed top = kFixedOne;  // hits above this height are misses

    ColumnY();

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override;
    Fixed IntersectPrimary(const Vec3* dir) override;
};

class TubeY final : public CylinderShape<kVertical, true> {
public:
    Vec3 textureRef = {0, 0, 0};  // fixed at (radius, 0, 0)
    Fixed textureBias = 0;        // 4 * radiusSq

    TubeY();

    void MapTexture(int gridIndex, const Vec3* point) override;
    // Also leaves the offset from the axis behind, as MapTexture does.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v);
    void SetSize(Fixed size) override;
};

// The ray queries are inline so that the tracer's direct calls can inline them.
// The column's cut: only the near root is tested against the top height.
inline Fixed ColumnCutAtTop(Fixed t, Fixed originY, Fixed dirY, Fixed top)
{
    if (t < 0) {
        return -1;
    }
    return originY + FixMul(dirY, t) <= top ? t : -1;
}

inline Fixed ColumnY::Intersect(const Vec3* origin, const Vec3* dir)
{
    return ColumnCutAtTop(CylinderShape::Intersect(origin, dir), origin->y, dir->y, top);
}

inline Fixed ColumnY::IntersectPrimary(const Vec3* dir)
{
    return ColumnCutAtTop(CylinderShape::IntersectPrimary(dir), cameraPos.y, dir->y, top);
}
