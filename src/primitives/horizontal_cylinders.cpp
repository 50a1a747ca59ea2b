#include "primitives/horizontal_cylinders.h"

#include "primitives/cylinder_core.h"
#include "render/render_state.h"

CylinderX::CylinderX()
{
    kind = ShapeKind::kCylinderX;
    VecSet(axis, kFixedOne, 0, 0);
    SetSize(kFixedOne);
}

int CylinderX::TouchesPlane(const Vec3*, Fixed) { return 1; }

void CylinderX::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    CylinderNormal<&Vec3::x>(*out, surfaceOffset, invRadius);
}

void CylinderX::MapTexture(int, const Vec3*) {}

void CylinderX::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
}

void CylinderX::SetSize(Fixed size) { CylinderSizeTerms(radius, radiusSq, invRadius, size); }

CylinderZ::CylinderZ()
{
    kind = ShapeKind::kCylinderZ;
    VecSet(axis, 0, 0, kFixedOne);
    SetSize(kFixedOne);
}

int CylinderZ::TouchesPlane(const Vec3*, Fixed) { return 1; }

void CylinderZ::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    CylinderNormal<&Vec3::z>(*out, surfaceOffset, invRadius);
}

void CylinderZ::MapTexture(int, const Vec3*) {}

void CylinderZ::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
}

void CylinderZ::SetSize(Fixed size) { CylinderSizeTerms(radius, radiusSq, invRadius, size); }

TubeZ::TubeZ()
{
    kind = ShapeKind::kTubeZ;
    VecSet(axis, 0, 0, kFixedOne);
    SetSize(kFixedOne);
}

int TubeZ::TouchesPlane(const Vec3*, Fixed) { return 1; }

// Seen from inside: the offset points from the wall toward the axis.
void TubeZ::NormalAt(Vec3* out, const Vec3* point)
{
    VecSub(surfaceOffset, position, *point);
    CylinderNormal<&Vec3::z>(*out, surfaceOffset, invRadius);
}

// Projection onto the floor plane: u across the tunnel, v along it.
void TubeZ::MapTexture(int gridIndex, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    uGrid[gridIndex] = (textureBias + surfaceOffset.x) << 4;
    vGrid[gridIndex] = (textureBias + surfaceOffset.z) << 4;
}

void TubeZ::PrepareFrame(const Vec3* camera)
{
    CylinderCameraTerms(cameraOffset, cameraAxial, cameraConstant, *camera, position, axis, radiusSq);
}

void TubeZ::SetSize(Fixed size)
{
    CylinderSizeTerms(radius, radiusSq, invRadius, size);
    textureBias = radius + (radiusSq << 3);
}
