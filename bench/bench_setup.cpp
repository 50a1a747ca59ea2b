#include "bench_setup.h"

#include <memory>
#include <vector>

#include "assets/shade_table.h"
#include "assets/texture.h"
#include "render/camera.h"
#include "render/render_state.h"

SceneSet& BenchScenes()
{
    // A whole-run benchmark in between releases the driver's grids: point
    // the globals at ours every time.
    static std::vector<uint16_t> frame(kFramePixels);
    static std::vector<Fixed> u(kGridPoints), v(kGridPoints);
    static std::vector<int32_t> shades(kGridPoints), hits(kGridPoints);
    static std::vector<uint8_t> stamps(kGridPoints);
    framebuffer = frame.data();
    uGrid = u.data();
    vGrid = v.data();
    shadeGrid = shades.data();
    hitGrid = hits.data();
    stampGrid = stamps.data();
    fadeLevel = 0;
    fadeStep = 0;
    static std::unique_ptr<SceneSet> scenes;
    if (scenes)
        return *scenes;
    // The driver's own loads, from the data root the build made.
    LoadTexture("\\My Documents\\Data\\floor.raw", "\\My Documents\\Data\\floor.pal", 120, 0);
    LoadTexture("\\My Documents\\Data\\wall.raw", "\\My Documents\\Data\\wall.pal", 80, 1);
    BuildFixedShadeEntries();
    SetupProjection();
    scenes = std::make_unique<SceneSet>();
    return *scenes;
}
