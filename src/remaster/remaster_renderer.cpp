/*
 * Sets up the remaster's fixed buffers and per-size tables, then fills the picture in one of two
 * ways: by tracing the installed scene tile by tile across the thread pool, or by enlarging an
 * exact frame. The constructor maps each picture column and row to an exact-frame column and row
 * once, and EnlargeExactFrame reads those tables. The view's rays are built in
 * RenderInstalledScene, and only when the view has changed. Each pool worker index owns one tracer
 * and one tile renderer. Their work counts are summed into `work` after the pool's run returns.
 */
#include "remaster/remaster_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "primitives/primitive.h"
#include "state/render_state.h"

namespace {

constexpr int kMinTileSize = 128;
constexpr int kMinBlockSize = 2;

int RoundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

} // namespace

// Four exact pixels expressed in picture pixels, clamped, then rounded down to a power of two. For
// example, width 1920 gives 4 * 1920 / 320 = 24, which becomes 16; width 400 gives 5, which
// becomes 4.
int RemasterBlockSize(int width)
{
    const int exactBlock = std::clamp(4 * width / kFrameWidth, kMinBlockSize, kMaxRemasterBlock);
    return static_cast<int>(std::bit_floor(static_cast<unsigned>(exactBlock)));
}

// Repeating the top bits maps 0 to 0 and the channel maximum to 255. For example, red 31 gives 248
// | 7 = 255.
uint32_t ExpandRgb565(uint16_t colour)
{
    const uint32_t r = colour >> 11, g = (colour >> 5) & 63, b = colour & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The initialisers run in member declaration order, so each one that reads blockSize, tileSize or
// introLayerHeight depends on that order in the header. Tiles are at least 128 pixels and at least
// eight blocks wide. The grid is rounded up to whole tiles, so 1080 rows become 1152 and the last
// row of tiles partly overhangs the picture.
RemasterRenderer::RemasterRenderer(int width, int height, int threads)
    : width(width), height(height), blockSize(RemasterBlockSize(width)),
      tileSize(std::max(kMinTileSize, 8 * blockSize)), gridWidth(RoundUp(width, tileSize)),
      gridHeight(RoundUp(height, tileSize)), pool(threads), rays(width, height, gridWidth, gridHeight),
      picture(new uint32_t[static_cast<size_t>(width) * height]),
      exactColumns(width), exactRows(height), introLayerHeight(RemasterIntroLayerHeight(width))
{
    for (std::vector<uint32_t>& layer : introLayers)
        layer.resize(static_cast<size_t>(width) * introLayerHeight);
    // Pixel centres, mapped as the rays are.
    for (int x = 0; x < width; ++x) {
        const double left = ExactPointOf(x, 0, width, height).column;
        const double right = ExactPointOf(x + 1, 0, width, height).column;
        // floor, not a cast, so a centre just left of the frame stays negative (black) instead of
        // truncating into column 0.
        exactColumns[x] = static_cast<int>(std::floor((left + right) / 2));
    }
    for (int y = 0; y < height; ++y) {
        const double top = ExactPointOf(0, y, width, height).row;
        const double bottom = ExactPointOf(0, y + 1, width, height).row;
        exactRows[y] = static_cast<int>(std::floor((top + bottom) / 2));
    }
    // Indexed by the worker number pool.Run passes, so no two concurrent tasks share a tracer or
    // tile renderer.
    for (int w = 0; w < pool.Threads(); ++w) {
        tracers.push_back(std::make_unique<RemasterTracer>());
        tileRenderers.push_back(std::make_unique<TileRenderer>(tileSize));
    }
}

void RemasterRenderer::RenderInstalledScene(double fade)
{
    const auto run = [this](int count, const auto& task) { pool.Run(count, task); };
    if (!rays.BuiltFor(activeView))
        rays.Build(activeView, run);
    for (int i = objectCount - 1; i >= 0; --i)
        objects[i]->PrepareFrame(&cameraPos);
    // The bounds are built into the shared table; keep this frame's.
    PrepareShadowCulling();
    // Each tracer keeps a pointer to this array from BeginFrame, so it must hold this frame's
    // bounds until the tiles are done.
    std::copy_n(shadowCulling, kMaxLights, shadowBounds);
    palette.Use(activeShadeTable, activeTexture);
    for (auto& tracer : tracers) {
        tracer->BeginFrame(shadowBounds, fade);
        tracer->traces = 0;
    }

    TileFrame frame;
    frame.rays = &rays;
    frame.width = width;
    frame.height = height;
    frame.tileSize = tileSize;
    frame.blockSize = blockSize;
    frame.palette = &palette;
    frame.picture = picture.get();
    // Tiles are numbered row by row: n % across is the tile column and n / across the tile row.
    const int across = gridWidth / tileSize;
    const int tiles = across * (gridHeight / tileSize);
    pool.Run(tiles, [this, &frame, across](int n, int worker) {
        tileRenderers[worker]->Render(frame, n % across, n / across, *tracers[worker]);
    });

    work = {};
    work.tiles = tiles;
    for (const auto& tracer : tracers)
        work.traces += tracer->traces;
    // The tile renderers' counts are zeroed once summed, and the tracers' counts are zeroed before
    // the frame, so each frame reports only its own work.
    for (const auto& tiler : tileRenderers) {
        work.edgePixels += tiler->work.edgePixels;
        tiler->work = {};
    }
}

void RemasterRenderer::EnlargeExactFrame(const uint16_t* frame)
{
    // Bands of rows per task: a row that enlarges the same exact row as the
    // one above it is a copy of it.
    const int bands = std::min(height, 4 * pool.Threads());
    pool.Run(bands, [this, frame, bands](int band, int) {
        // 64-bit products give each band rows [h*b/B, h*(b+1)/B) without gaps. For example, 1080
        // rows in 32 bands gives band 0 rows 0 to 32 and band 1 rows 33 to 66.
        const int first = static_cast<int>(static_cast<int64_t>(height) * band / bands);
        const int last = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands);
        for (int y = first; y < last; ++y) {
            uint32_t* out = picture.get() + static_cast<size_t>(y) * width;
            const int row = exactRows[y];
            // The copy comes only from a row of the same band, since another band's rows may not
            // be written yet.
            if (y > first && row == exactRows[y - 1]) {
                std::copy_n(out - width, width, out);
            } else if (row < 0 || row >= kFrameHeight) {
                std::fill_n(out, width, 0u);
            } else {
                for (int x = 0; x < width; ++x) {
                    const int column = exactColumns[x];
                    out[x] = column >= 0 && column < kFrameWidth ? ExpandRgb565(frame[row * kFrameWidth + column]) : 0u;
                }
            }
        }
    });
    // Nothing is traced here, so the work counts are all zero.
    work = {};
}
