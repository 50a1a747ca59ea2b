/*
 * Defines the steps the scene constructors share. They write one primitive, or the camera globals
 * together with a freshly filled ray table, which keeps its direction array.
 */
#include "scenes/scene_build.h"

#include <memory>
#include <utility>

#include "render/camera.h"
#include "state/render_state.h"

void Configure(Primitive& object, const Vec3& position, Fixed size, Material* material)
{
    object.position = position;
    object.SetSize(size);
    object.material = material;
}

RayTable BuildSceneCamera(const Vec3& target, const Vec3& position, int rollAngle)
{
    // BuildRayTable reads these globals, so they are set first; each call leaves this camera in
    // them.
    cameraTarget = target;
    cameraPos = position;
    // Every entry is written by BuildRayTable; no need to clear 700 KB first.
    std::unique_ptr<Vec3[]> directions(new Vec3[kGridPoints]);
    BuildRayTable(directions.get(), rollAngle);
    return RayTable(std::move(directions), {position, target, rollAngle});
}
