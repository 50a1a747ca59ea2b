// Cylinders whose axis is horizontal and passes through position: the rods
// CylinderX and CylinderZ seen from outside, untextured, and the tunnel TubeZ
// seen from inside, textured by projection onto the floor plane. All three
// share CylinderShape.
#pragma once

#include "primitives/cylinder_core.h"

class CylinderX final : public CylinderShape<&Vec3::x, false> {
public:
    CylinderX();
};

class CylinderZ final : public CylinderShape<&Vec3::z, false> {
public:
    CylinderZ();
};

class TubeZ final : public CylinderShape<&Vec3::z, true> {
public:
    Fixed textureBias = 0;  // radius + 8 * radiusSq

    TubeZ();

    void MapTexture(int gridIndex, const Vec3* point) override;
    // Also leaves the offset from the axis behind, as MapTexture does.
    void TextureCoordinates(const Vec3& point, Fixed& u, Fixed& v);
    void SetSize(Fixed size) override;
};
