// Steps every scene constructor shares: configuring one primitive in the
// fixed order (position, size, material) and building the scene's camera
// and its primary-ray table.
#pragma once

#include "math/vec3.h"
#include "primitives/primitive.h"
#include "render/ray_table.h"

// Sets position, then SetSize, then material; flag overrides follow at the caller.
void Configure(Primitive& object, const Vec3& position, Fixed size, Material* material);

// Stores the camera into cameraTarget and cameraPos, then builds the scene's
// ray table by BuildRayTable. Needs SetupProjection to have run.
RayTable BuildSceneCamera(const Vec3& target, const Vec3& position, int rollAngle);
