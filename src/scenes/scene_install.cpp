/*
 * Writes one scene into the render state: its objects in order, its single light, camera, fog, the
 * first texture and shade table, and its ray table. The counts are reset before they are filled.
 */
#include "scenes/scene_install.h"

#include <cassert>

#include "render/ray_table.h"
#include "state/render_state.h"

void InstallScene(std::initializer_list<Primitive*> registered, Light& light, const SceneInstall& values)
{
    assert(registered.size() <= static_cast<size_t>(kMaxObjects));
    sceneClock = values.clock;
    objectCount = 0;
    for (Primitive* object : registered)
        objects[objectCount++] = object;
    lights[0] = &light;
    lightCount = 1;
    backgroundShade = 0;
    cameraPos = values.camera;
    fogStart = values.fogStart;
    farDistance = values.farDistance;
    // With the 17.0 and 10.0 used by Scenes 4 and 5, this is the reciprocal of 7.0.
    fogScale = FixRecip(values.farDistance - values.fogStart);
    activeTexture = textureMaps[0];
    activeShadeTable = shadeTables[0];
    UseRayTable(*values.rays);
}
