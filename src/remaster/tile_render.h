// One tile of the remastered picture: its corners traced every blockSize
// pixels, each block whose four corners show the same thing filled by
// interpolation, every other block split in four with its five midpoints
// traced, down to single pixels. Everything a tile traces is its own (the
// corners on its border are traced again by its neighbours), so tiles can
// be rendered in any order, on any thread, with the same pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "remaster/remaster_trace.h"
#include "remaster/remaster_view.h"

// What every tile of a frame reads.
struct TileFrame {
    const RemasterRays* rays = nullptr;
    int width = 0;                    // the picture; the grid may extend past it
    int height = 0;
    int tileSize = 0;
    int blockSize = 0;                // a power of two dividing tileSize
    const uint32_t* colours = nullptr;  // the shade table as 0x00RRGGBB
    const uint8_t* texture = nullptr;   // 64 x 64 palette indices
    uint32_t* picture = nullptr;        // width x height
};

class TileRenderer {
public:
    explicit TileRenderer(int tileSize);

    // Renders tile (tx, ty) with tracer, whose frame has begun.
    void Render(const TileFrame& frame, int tx, int ty, RemasterTracer& tracer);

private:
    void TraceAt(int x, int y);
    void Subdivide(int x, int y, int size);
    void FillBlock(int x, int y, int size);
    void FillPixel(int x, int y);

    const int stride;  // tileSize + 1 corners a row
    std::unique_ptr<TracedPoint[]> points;
    std::unique_ptr<uint8_t[]> traced;

    // The tile being rendered.
    const TileFrame* frame = nullptr;
    RemasterTracer* tracer = nullptr;
    int cellsAcross = 0;
    int originX = 0;     // its top-left pixel in the picture
    int originY = 0;
    int clipWidth = 0;   // its pixels inside the picture
    int clipHeight = 0;
    // Per culling cell of the tile: the objects its rays may hit.
    std::unique_ptr<uint8_t[][kMaxObjects]> cellCandidates;
    std::unique_ptr<uint8_t[]> cellCounts;
};
