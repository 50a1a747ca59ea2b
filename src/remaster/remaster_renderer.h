// The remaster's renderer: one picture of width x height pixels
// (0x00RRGGBB), traced at its own resolution by a pool of threads, from the
// scene installed in the render state. It owns everything it writes: its
// rays, tiles, per-thread tracers and copies of the objects, and the
// picture; the render state is only read (the installed objects' per-frame
// terms are prepared). Each picture depends only on the installed scene, so
// frames may be rendered in any order, and on any number of threads with the
// same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "remaster/remaster_colour.h"
#include "remaster/remaster_intro.h"
#include "remaster/remaster_trace.h"
#include "remaster/remaster_view.h"
#include "remaster/thread_pool.h"
#include "remaster/tile_render.h"
#include "render/shadow_culling.h"

// What the last picture took.
struct RemasterWork {
    int64_t traces = 0;      // primary rays traced (each with its shadow and mirror rays)
    int64_t edgePixels = 0;  // of them, pixels' centres on an edge
    int tiles = 0;
};

class RemasterRenderer {
public:
    // width x height must pass RemasterSizeProblem; threads >= 1. Throws
    // std::bad_alloc when the buffers cannot be had.
    RemasterRenderer(int width, int height, int threads);

    int Width() const { return width; }
    int Height() const { return height; }
    int Threads() const { return pool.Threads(); }
    int BlockSize() const { return blockSize; }

    // Prepares the installed objects for this frame (PrepareFrame) and
    // renders them, darkened by `fade` light levels. Builds the view's rays
    // first when the camera changed.
    void RenderInstalledScene(double fade);
    // The intro's two overlays at their (fractional) places, composed at the
    // picture's size by the exact intro's rules.
    void ComposeIntro(const IntroPose& pose);
    // The exact 320 x 180 RGB565 frame enlarged to fill the picture as the
    // scenes do (nearest pixel; black where the view is larger).
    void EnlargeExactFrame(const uint16_t* frame);

    const uint32_t* Picture() const { return picture.get(); }
    const RemasterWork& LastWork() const { return work; }

private:
    void PrepareIntroLayers();

    const int width, height;
    const int blockSize, tileSize;
    const int gridWidth, gridHeight;  // the picture rounded up to whole tiles
    ThreadPool pool;
    RemasterRays rays;
    std::unique_ptr<uint32_t[]> picture;
    std::vector<std::unique_ptr<RemasterTracer>> tracers;
    std::vector<std::unique_ptr<TileRenderer>> tileRenderers;
    LightShadowCulling shadowBounds[kMaxLights];
    RemasterPalette palette;
    std::vector<int> exactColumns, exactRows;  // exact pixel under each picture column and row
    RemasterWork work;
    // The two overlays at the picture's scale and width, 0xAARRGGBB with the colour
    // already weighted by its coverage A (black, A = 0, is transparent);
    // held from the start, like every buffer the size decides (a size that
    // does not fit fails here, before anything is written), and drawn the
    // first time the intro is composed.
    const int introLayerHeight;
    std::vector<uint32_t> introLayers[2];
    bool introReady = false;
};

// The overlays' height in a picture this wide.
int RemasterIntroLayerHeight(int width);

// The coarse block for a picture of this width: the largest power of two
// no wider than the exact mode's own coarse block (four exact pixels), from
// 2 to 32, so that a shape the exact mode's coarse corners find is found
// here too. Blocks half as wide cost a fifth more work for pictures a
// person cannot tell apart (the fills interpolate the same surfaces).
int RemasterBlockSize(int width);

// RGB565 to 0x00RRGGBB, each channel widened by repeating its top bits.
uint32_t ExpandRgb565(uint16_t colour);
