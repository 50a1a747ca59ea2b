// What every scene's Start writes into the render state: its objects in
// registration order (the renderer scans them from the last one down, so the
// order decides ties and the order of shadow tests), its one light, camera,
// fog, texture, shade table, ray table and clock.
#pragma once

#include <initializer_list>

#include "math/vec3.h"
#include "primitives/primitive.h"
#include "render/ray_table.h"

struct SceneInstall {
    int clock;              // sceneClock at frame 1
    Vec3 camera;            // cameraPos; cameraTarget is only needed for the ray table
    Fixed fogStart;
    Fixed farDistance;
    const RayTable* rays;   // rayTable and its tile ranges
};

// Entries of objects beyond the registered ones are left as they are.
void InstallScene(std::initializer_list<Primitive*> registered, Light& light, const SceneInstall& values);
