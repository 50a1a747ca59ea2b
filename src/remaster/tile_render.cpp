#include "remaster/tile_render.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "primitives/direct_calls.h"
#include "render/trace.h"

namespace {

// Texel of a point's coordinates, as the exact fillers wrap them.
inline uint32_t TexelRow(const uint8_t* texture, Fixed u, Fixed v)
{
    return uint32_t{texture[((v >> 16) & 63) * 64 + ((u >> 16) & 63)]} << 8;
}

} // namespace

TileRenderer::TileRenderer(int tileSize)
    : stride(tileSize + 1), points(new TracedPoint[static_cast<size_t>(stride) * stride]),
      traced(new uint8_t[static_cast<size_t>(stride) * stride]), cellsAcross(tileSize / kRemasterCullCell),
      cellCandidates(new uint8_t[cellsAcross * cellsAcross][kMaxObjects]), cellCounts(new uint8_t[cellsAcross * cellsAcross])
{
}

void TileRenderer::TraceAt(int x, int y)
{
    const int g = x + stride * y;
    if (traced[g])
        return;
    // A corner on a cell's border is in both cells' ranges: either list serves.
    const int last = cellsAcross - 1;
    const int cell = std::min(y / kRemasterCullCell, last) * cellsAcross + std::min(x / kRemasterCullCell, last);
    points[g] = tracer->Trace(frame->rays->Row(originY + y)[originX + x], cellCandidates[cell], cellCounts[cell]);
    traced[g] = 1;
}

void TileRenderer::Render(const TileFrame& tileFrame, int tx, int ty, RemasterTracer& tileTracer)
{
    frame = &tileFrame;
    tracer = &tileTracer;
    const int size = tileFrame.tileSize;
    originX = tx * size;
    originY = ty * size;
    clipWidth = std::min(size, tileFrame.width - originX);
    clipHeight = std::min(size, tileFrame.height - originY);

    // Only the objects each cell's rays can reach, highest index first.
    const int firstCellX = originX / kRemasterCullCell, firstCellY = originY / kRemasterCullCell;
    for (int cy = 0; cy < cellsAcross; ++cy) {
        for (int cx = 0; cx < cellsAcross; ++cx) {
            const RayRange& range = tileFrame.rays->CellRange(firstCellX + cx, firstCellY + cy);
            const int cell = cy * cellsAcross + cx;
            int count = 0;
            for (int i = objectCount - 1; i >= 0; --i) {
                if (PrimaryMayHit(*objects[i], range))
                    cellCandidates[cell][count++] = static_cast<uint8_t>(i);
            }
            cellCounts[cell] = static_cast<uint8_t>(count);
        }
    }
    tracer->BeginTile();

    std::memset(traced.get(), 0, static_cast<size_t>(stride) * stride);
    const int block = tileFrame.blockSize;
    for (int y = 0; y <= size; y += block)
        for (int x = 0; x <= size; x += block)
            TraceAt(x, y);
    for (int y = 0; y < clipHeight; y += block)
        for (int x = 0; x < clipWidth; x += block)
            Subdivide(x, y, block);
}

void TileRenderer::Subdivide(int x, int y, int size)
{
    const int gTL = x + stride * y;
    const int gTR = gTL + size;
    const int gBL = gTL + stride * size;
    const int gBR = gBL + size;
    const int32_t hit = points[gTL].hit;
    if (size == 1) {
        FillPixel(x, y);
        return;
    }
    if (points[gTR].hit == hit && points[gBR].hit == hit && points[gBL].hit == hit) {
        FillBlock(x, y, size);
        return;
    }
    const int half = size / 2;
    TraceAt(x + half, y);
    TraceAt(x + half, y + size);
    TraceAt(x, y + half);
    TraceAt(x + half, y + half);
    TraceAt(x + size, y + half);
    // Quarters outside the picture (at its right or bottom edge) are skipped.
    Subdivide(x, y, half);
    if (x + half < clipWidth)
        Subdivide(x + half, y, half);
    if (y + half < clipHeight) {
        Subdivide(x, y + half, half);
        if (x + half < clipWidth)
            Subdivide(x + half, y + half, half);
    }
}

void TileRenderer::FillPixel(int x, int y)
{
    const TracedPoint& p = points[x + stride * y];
    const uint32_t index = p.hit < kHitTextured ? static_cast<uint32_t>(p.shade)
                                                : TexelRow(frame->texture, p.u, p.v) + (p.shade & 255);
    frame->picture[static_cast<size_t>(originY + y) * frame->width + originX + x] = frame->colours[index];
}

// Bilinear across the block as the exact fillers do it: shade or level with
// 10 fraction bits, coordinates in their own 16.16, steps rounded down once
// per edge and row. Pixels past the picture's edge are not written.
void TileRenderer::FillBlock(int x, int y, int size)
{
    const int level = std::countr_zero(static_cast<unsigned>(size));
    const TracedPoint& tl = points[x + stride * y];
    const TracedPoint& tr = points[x + size + stride * y];
    const TracedPoint& bl = points[x + stride * (y + size)];
    const TracedPoint& br = points[x + size + stride * (y + size)];
    const int rows = std::min(size, clipHeight - y);
    const int columns = std::min(size, clipWidth - x);
    const uint32_t* colours = frame->colours;
    uint32_t* row = frame->picture + static_cast<size_t>(originY + y) * frame->width + originX + x;

    if (tl.hit < kHitTextured) {
        int32_t left = tl.shade * 1024, right = tr.shade * 1024;
        const int32_t leftStep = ((bl.shade - tl.shade) * 1024) >> level;
        const int32_t rightStep = ((br.shade - tr.shade) * 1024) >> level;
        for (int j = 0; j < rows; ++j, row += frame->width) {
            const int32_t step = (right - left) >> level;
            int32_t acc = left;
            for (int i = 0; i < columns; ++i, acc += step)
                row[i] = colours[acc >> 10];
            left += leftStep;
            right += rightStep;
        }
        return;
    }

    const uint8_t* texture = frame->texture;
    int32_t sL = (tl.shade & 255) * 1024, sR = (tr.shade & 255) * 1024;
    Fixed uL = tl.u, vL = tl.v, uR = tr.u, vR = tr.v;
    const int32_t sLStep = ((bl.shade & 255) * 1024 - sL) >> level;
    const int32_t sRStep = ((br.shade & 255) * 1024 - sR) >> level;
    const Fixed uLStep = (bl.u - tl.u) >> level, vLStep = (bl.v - tl.v) >> level;
    const Fixed uRStep = (br.u - tr.u) >> level, vRStep = (br.v - tr.v) >> level;
    for (int j = 0; j < rows; ++j, row += frame->width) {
        const int32_t ds = (sR - sL) >> level;
        const Fixed du = (uR - uL) >> level, dv = (vR - vL) >> level;
        int32_t s = sL;
        Fixed u = uL, v = vL;
        for (int i = 0; i < columns; ++i, s += ds, u += du, v += dv)
            row[i] = colours[TexelRow(texture, u, v) + (s >> 10)];
        sL += sLStep;
        sR += sRStep;
        uL += uLStep;
        vL += vLStep;
        uR += uRStep;
        vR += vRStep;
    }
}
