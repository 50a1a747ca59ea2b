// The set shared by Scenes 4 to 7: four columns registered first, then the
// floor pieces and the ball. The floor texture turns against the clock, the
// columns circle the centre, and everything slides along z by sceneShift.
#pragma once

#include "math/vec3.h"
#include "primitives/primitives.h"

// Columns of radius 0.5 at their unturned places, not shadowed by the others;
// their positions are copied into columnBases.
void ConfigureColumns(CylinderY (&columns)[4], Vec3 (&columnBases)[4], Material* material);

// texRotCos and texRotSin from -sceneClock.
void TurnFloorTexture();

// Registered objects 0 to 3 take their base turned by sceneClock, shifted by
// sceneShift along z; objects 4 onward get z = sceneShift exactly.
void PlaceColumnSet(const Vec3 (&columnBases)[4]);
