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

// The camera's unit basis as BuildRayTable computes it: grid columns advance
// along right, rows against up.
struct CameraBasis {
    Vec3 forward = {0, 0, 0};
    Vec3 right = {0, 0, 0};
    Vec3 up = {0, 0, 0};
};
CameraBasis BuildCameraBasis(const Vec3& position, const Vec3& target, int rollAngle);

// The view plane in the exact table's own terms: grid point (i, y) looks
// along origin + colStep * i - rowStep * (y + kFirstViewRow), unnormalised.
struct ViewPlane {
    Vec3 origin = {0, 0, 0};
    Vec3 colStep = {0, 0, 0};
    Vec3 rowStep = {0, 0, 0};
};
ViewPlane BuildViewPlane(const CameraBasis& basis);

// The view plane's rows: the frame traces rows kFirstViewRow to
// kFirstViewRow + 180 of kViewRows.
constexpr int kViewRows = 241;
constexpr int kFirstViewRow = 30;
