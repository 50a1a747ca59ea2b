#include "primitives/vertical_cylinders.h"

#include "math/trig.h"
#include "state/render_state.h"

namespace {

// Projection of a surface offset onto the texture radius vector, biased positive.
inline Fixed AroundCoordinate(const Vec3& ref, const Vec3& offset, Fixed bias)
{
    return FixMul(ref.x, offset.x) + FixMul(ref.z, offset.z) + bias;
}

// 4 * radiusSq and (radius, 0, 0), as SetSize leaves them.
inline void VerticalTextureTerms(Fixed& bias, Vec3& ref, Fixed radiusSq, Fixed size)
{
    bias = radiusSq << 2;
    VecSet(ref, size, 0, 0);
}

} // namespace

CylinderY::CylinderY() : CylinderShape(ShapeKind::kCylinderY) { SetSize(kFixedOne); }

// u comes from the offset kept by the latest NormalAt, not from point.
void CylinderY::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v) const
{
    u = AroundCoordinate(textureRef, surfaceOffset, textureBias) << 5;
    v = (position.y - point.y + textureBias) << 5;
}

void CylinderY::MapTexture(int gridIndex, const Vec3* point)
{
    TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]);
}

void CylinderY::PrepareFrame(const Vec3* camera)
{
    CylinderShape::PrepareFrame(camera);
    // Turn (radius, 0, 0) about y by the scene clock; angle 0 leaves it exact,
    // since FixCos(0) is 1.0 and FixSin(0) is 0.
    VecSet(textureRef, FixMul(FixCos(sceneClock), radius), 0, -FixMul(FixSin(sceneClock), radius));
}

void CylinderY::SetSize(Fixed size)
{
    CylinderShape::SetSize(size);
    VerticalTextureTerms(textureBias, textureRef, radiusSq, size);
}

ColumnY::ColumnY() : CylinderShape(ShapeKind::kColumnY) {}

TubeY::TubeY() : CylinderShape(ShapeKind::kTubeY) { SetSize(kFixedOne); }

void TubeY::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v)
{
    VecSub(surfaceOffset, point, position);
    u = AroundCoordinate(textureRef, surfaceOffset, textureBias) << 4;
    v = (position.y - point.y + textureBias) << 5;
}

void TubeY::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

void TubeY::SetSize(Fixed size)
{
    CylinderShape::SetSize(size);
    VerticalTextureTerms(textureBias, textureRef, radiusSq, size);
}
