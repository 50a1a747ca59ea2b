// Steps every scene constructor shares: configuring one primitive in the
// fixed order (position, size, material) and building the scene's camera
// and its primary-ray table.
#pragma once

#include <memory>

#include "math/vec3.h"
#include "primitives/primitive.h"

// Sets position, then SetSize, then material; flag overrides follow at the caller.
void Configure(Primitive& object, const Vec3& position, Fixed size, Material* material);

// Stores the camera into cameraTarget and cameraPos, then allocates a ray
// table and fills it by BuildRayTable. Needs SetupProjection to have run.
std::unique_ptr<Vec3[]> BuildSceneCamera(const Vec3& target, const Vec3& position, int rollAngle);
