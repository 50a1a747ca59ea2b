// Camera and primary-ray table: the projection is set once per process, and
// each scene turns its fixed camera into a table of kGridPoints normalised
// primary-ray directions once, at construction, so no frame computes one.
#pragma once

#include "math/vec3.h"

// Called once by the driver before any scene is built. Reads fovDegrees;
// writes tanHalfFov, viewHalfHeight, pixelStepX and pixelStepY.
void SetupProjection();

// Called by each scene constructor after it has set cameraPos and
// cameraTarget. Fills table[0 .. kGridPoints - 1] in grid order with the
// view rows 30 to 210 of a 321 x 241 view plane; rollAngle (1/1024 turns)
// turns the camera about its view direction. Leaves the basis globals behind.
void BuildRayTable(Vec3* table, int rollAngle);
