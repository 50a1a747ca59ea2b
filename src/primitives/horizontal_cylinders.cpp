/*
 * Builds the horizontal cylinders, tagging each with its ShapeKind for the direct calls, and
 * derives TubeZ's texture bias from its size.
 */
#include "primitives/horizontal_cylinders.h"

#include "state/render_state.h"

CylinderX::CylinderX() : CylinderShape(ShapeKind::kCylinderX) {}

CylinderZ::CylinderZ() : CylinderShape(ShapeKind::kCylinderZ) {}

TubeZ::TubeZ() : CylinderShape(ShapeKind::kTubeZ) { SetSize(kFixedOne); }

// Projection onto the floor plane: u across the tunnel, v along it.
void TubeZ::TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v)
{
    VecSub(surfaceOffset, point, position);
    // The shift gives 16 texels per unit; surfaceOffset stays behind as scratch.
    u = (textureBias + surfaceOffset.x) << 4;
    v = (textureBias + surfaceOffset.z) << 4;
}

void TubeZ::MapTexture(int gridIndex, const Vec3* point) { TextureCoordinates(*point, uGrid[gridIndex], vGrid[gridIndex]); }

void TubeZ::SetSize(Fixed size)
{
    CylinderShape::SetSize(size);
    // This runs after the base has set radius and radiusSq, so a size of 1.0 gives a bias of 1 + 8
    // = 9 units.
    textureBias = radius + (radiusSq << 3);
}
