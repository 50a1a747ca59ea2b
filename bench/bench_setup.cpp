#include "bench_setup.h"

#include <memory>

#include "assets/shade_table.h"
#include "assets/texture.h"
#include "render/camera.h"
#include "render/render_buffers.h"
#include "state/render_state.h"

SceneSet& BenchScenes()
{
    // A whole-run benchmark in between releases the driver's grids: attach
    // them again every time.
    AttachRenderBuffers(RenderBuffers::kAll);
    fadeLevel = 0;
    fadeStep = 0;
    static std::unique_ptr<SceneSet> scenes;
    if (scenes)
        return *scenes;
    // The driver's own loads, from the data root the build made.
    LoadDefaultTextures();
    BuildFixedShadeEntries();
    SetupProjection();
    scenes = std::make_unique<SceneSet>();
    return *scenes;
}
