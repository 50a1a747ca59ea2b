#include "primitives/vertical_cylinders.h"

#include "math/trig.h"
#include "primitives/cylinder_core.h"
#include "render/render_state.h"

namespace {

// Projection of a surface offset onto the texture radius vector, biased positive.
inline Fixed AroundCoordinate(const Vec3& ref, const Vec3& offset, Fixed bias)
{
    return FixMul(ref.x, offset.x) + FixMul(ref.z, offset.z) + bias;
}

} // namespace

CylinderY::CylinderY()
{
    kind = ShapeKind::kCylinderY;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

int CylinderY::TouchesPlane(const Vec3*, Fixed) { return 1; }

void CylinderY::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    CylinderNormal<kVertical>(*out, surfaceOffset, invRadius);
}

// u comes from the offset kept by the latest NormalAt, not from point.
void CylinderY::MapTexture(int gridIndex, const Vec3* point)
{
    uGrid[gridIndex] = AroundCoordinate(textureRef, surfaceOffset, textureBias) << 5;
    vGrid[gridIndex] = (position.y - point->y + textureBias) << 5;
}

void CylinderY::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
    // Turn (radius, 0, 0) about y by the scene clock; angle 0 leaves it exact,
    // since FixCos(0) is 1.0 and FixSin(0) is 0.
    VecSet(textureRef, FixMul(FixCos(sceneClock), radius), 0, -FixMul(FixSin(sceneClock), radius));
}

void CylinderY::SetSize(Fixed size)
{
    CylinderSizeTerms(radius, radiusSq, invRadius, size);
    textureBias = radiusSq << 2;
    VecSet(textureRef, size, 0, 0);
}

ColumnY::ColumnY()
{
    kind = ShapeKind::kColumnY;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
    top = kFixedOne;
}

int ColumnY::TouchesPlane(const Vec3*, Fixed) { return 1; }

void ColumnY::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    CylinderNormal<kVertical>(*out, surfaceOffset, invRadius);
}

void ColumnY::MapTexture(int, const Vec3*) {}

void ColumnY::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
}

void ColumnY::SetSize(Fixed size) { CylinderSizeTerms(radius, radiusSq, invRadius, size); }

TubeY::TubeY()
{
    kind = ShapeKind::kTubeY;
    VecSet(axis, 0, kFixedOne, 0);
    SetSize(kFixedOne);
}

int TubeY::TouchesPlane(const Vec3*, Fixed) { return 1; }

// Seen from inside: the offset points from the wall toward the axis.
void TubeY::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, position, *point);
    CylinderNormal<kVertical>(*out, surfaceOffset, invRadius);
}

void TubeY::MapTexture(int gridIndex, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    uGrid[gridIndex] = AroundCoordinate(textureRef, surfaceOffset, textureBias) << 4;
    vGrid[gridIndex] = (position.y - point->y + textureBias) << 5;
}

void TubeY::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
}

void TubeY::SetSize(Fixed size)
{
    CylinderSizeTerms(radius, radiusSq, invRadius, size);
    textureBias = radiusSq << 2;
    VecSet(textureRef, size, 0, 0);
}
