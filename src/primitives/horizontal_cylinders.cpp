#include "primitives/horizontal_cylinders.h"

#include "render/render_state.h"

CylinderX::CylinderX() : CylinderShape(ShapeKind::kCylinderX) {}

CylinderZ::CylinderZ() : CylinderShape(ShapeKind::kCylinderZ) {}

TubeZ::TubeZ() : CylinderShape(ShapeKind::kTubeZ) { SetSize(kFixedOne); }

// Projection onto the floor plane: u across the tunnel, v along it.
void TubeZ::MapTexture(int gridIndex, const Vec3* point)
{
    VecSub(surfaceOffset, *point, position);
    uGrid[gridIndex] = (textureBias + surfaceOffset.x) << 4;
    vGrid[gridIndex] = (textureBias + surfaceOffset.z) << 4;
}

void TubeZ::SetSize(Fixed size)
{
    CylinderShape::SetSize(size);
    textureBias = radius + (radiusSq << 3);
}
