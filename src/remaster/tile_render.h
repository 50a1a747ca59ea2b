// One tile of the remastered picture: its corners traced every blockSize
// pixels, each block whose four corners show the same thing filled by
// interpolation at its pixels' centres, every other block split in four with
// its five midpoints traced, down to single pixels. A pixel whose own four
// corners still disagree lies on an edge (an outline, a shadow's border, a
// reflection's): it is traced once more at its centre and gets the mean of
// the five samples' colours, so an edge between two shapes is a mix of
// their two colours and nothing else. A texture's footprint (its mip level)
// is where the coordinates of the neighbouring samples on the same surface
// say: a block's sides, an edge pixel's sides and centre. Everything a tile traces is its own
// (the corners on its border are traced again by its neighbours), so tiles
// can be rendered in any order, on any thread, with the same pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "remaster/remaster_colour.h"
#include "remaster/remaster_trace.h"
#include "remaster/remaster_view.h"

// The largest coarse block (a block's rows are filled from a list this long).
constexpr int kMaxRemasterBlock = 32;

// What every tile of a frame reads.
struct TileFrame {
    const RemasterRays* rays = nullptr;
    int width = 0;                    // the picture; the grid may extend past it
    int height = 0;
    int tileSize = 0;
    int blockSize = 0;                // a power of two dividing tileSize, at most kMaxRemasterBlock
    const RemasterPalette* palette = nullptr;
    uint32_t* picture = nullptr;      // width x height, 0x00RRGGBB
};

// What a tile did, for the benchmark.
struct TileWork {
    int64_t edgePixels = 0;  // pixels given a centre sample
};

class TileRenderer {
public:
    explicit TileRenderer(int tileSize);

    // Renders tile (tx, ty) with tracer, whose frame has begun.
    void Render(const TileFrame& frame, int tx, int ty, RemasterTracer& tracer);

    TileWork work;

private:
    void TraceAt(int x, int y);
    void Subdivide(int x, int y, int size);
    void FillBlock(int x, int y, int size);
    void FillEdgePixel(int x, int y);
    int CellOf(int x, int y) const;
    uint32_t Colour(const TracedPoint& p, float lod) const;

    const int stride;  // tileSize + 1 corners a row
    std::unique_ptr<TracedPoint[]> points;
    std::unique_ptr<Vec3[]> directions;  // of the traced points
    // The tile render that traced each point: a new tile needs no clearing
    // (the count wraps once in 2^32 tiles, when the marks are cleared).
    std::unique_ptr<uint32_t[]> tracedIn;
    uint32_t tileCount = 0;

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
