#include "remaster/tile_render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "primitives/direct_calls.h"
#include "render/trace.h"

namespace {

// The red and blue channels and the green one of 0x00RRGGBB, each with room
// to add up eight colours without carrying into its neighbour.
constexpr uint64_t Spread(uint32_t c) { return (uint64_t{c & 0xFF00FF}) | (uint64_t{c & 0x00FF00} << 24); }
constexpr uint32_t Gather(uint64_t sum) { return static_cast<uint32_t>((sum & 0xFF00FF) | ((sum >> 24) & 0x00FF00)); }

// One corner value's bilinear interpolation over a block of 2^shift pixels
// at the pixels' centres, times (2 * 2^shift)^2, so that the value at
// the row's first pixel and the step along the row move by whole numbers
// from row to row. The differences wrap as the 16.16 coordinates do.
class BlockRamp {
public:
    BlockRamp(int32_t tl, int32_t tr, int32_t bl, int32_t br, int shift) : base(tl)
    {
        const int64_t across = static_cast<int32_t>(static_cast<uint32_t>(tr) - static_cast<uint32_t>(tl));
        const int64_t down = static_cast<int32_t>(static_cast<uint32_t>(bl) - static_cast<uint32_t>(tl));
        const int64_t twist = static_cast<int32_t>(static_cast<uint32_t>(br) - static_cast<uint32_t>(bl)) - across;
        const int64_t twice = int64_t{2} << shift;
        first = (across + down) * twice + twist;
        firstStep = 2 * twice * down + 2 * twist;
        step = 2 * twice * across + 2 * twist;
        stepStep = 4 * twist;
    }
    int32_t Value(int fraction) const { return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(first >> fraction)); }
    int32_t Step(int fraction) const { return static_cast<int32_t>(step >> fraction); }
    void NextRow()
    {
        first += firstStep;
        step += stepStep;
    }

private:
    int32_t base;
    int64_t first, firstStep, step, stepStep;
};

// log2 to about 0.01, enough to pick a mip level: the float's exponent and
// a parabola through its mantissa. The library's is a call per point.
float RoughLog2(float x)
{
    // memcpy, not std::bit_cast: the page's C++ library has no bit_cast.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;  // 1 .. 2
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    return exponent + (mantissa - 1) * (1.694f - 0.347f * mantissa);
}

constexpr float kFlatLod = -16;  // no footprint known, or none: one texel everywhere

// The squared distance in texels between two points' texture coordinates
// (which wrap as 16.16 numbers do).
float TexelsApart(const TracedPoint& a, const TracedPoint& b)
{
    constexpr float kTexel = 1.0f / 65536;
    const float du = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(b.u) - static_cast<uint32_t>(a.u))) * kTexel;
    const float dv = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(b.v) - static_cast<uint32_t>(a.v))) * kTexel;
    return du * du + dv * dv;
}

// log2 of the texels a pixel spans, from the squared texels it spans.
float LodOf(float squared) { return squared > 0 ? 0.5f * RoughLog2(squared) : kFlatLod; }

} // namespace

TileRenderer::TileRenderer(int tileSize)
    : stride(tileSize + 1), points(new TracedPoint[static_cast<size_t>(stride) * stride]),
      directions(new Vec3[static_cast<size_t>(stride) * stride]),
      tracedIn(new uint32_t[static_cast<size_t>(stride) * stride]()), cellsAcross(tileSize / kRemasterCullCell),
      cellCandidates(new uint8_t[cellsAcross * cellsAcross][kMaxObjects]), cellCounts(new uint8_t[cellsAcross * cellsAcross])
{
}

// A corner on a cell's border is in both cells' ranges: either list serves.
int TileRenderer::CellOf(int x, int y) const
{
    const int last = cellsAcross - 1;
    return std::min(y / kRemasterCullCell, last) * cellsAcross + std::min(x / kRemasterCullCell, last);
}

void TileRenderer::TraceAt(int x, int y)
{
    const int g = x + stride * y;
    if (tracedIn[g] == tileCount)
        return;
    const int cell = CellOf(x, y);
    directions[g] = frame->rays->At(originX + x, originY + y);
    points[g] = tracer->Trace(directions[g], cellCandidates[cell], cellCounts[cell]);
    tracedIn[g] = tileCount;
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

    if (++tileCount == 0) {
        std::fill_n(tracedIn.get(), static_cast<size_t>(stride) * stride, 0u);
        tileCount = 1;
    }
    const int block = tileFrame.blockSize;
    // Corners of blocks with a pixel in the picture only: the grid's tiles
    // reach past its bottom (1080 rows are 9 tiles of 128, 1152 rows).
    const int lastX = std::min(size, (clipWidth + block - 1) / block * block);
    const int lastY = std::min(size, (clipHeight + block - 1) / block * block);
    for (int y = 0; y <= lastY; y += block)
        for (int x = 0; x <= lastX; x += block)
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
    if (points[gTR].hit == hit && points[gBR].hit == hit && points[gBL].hit == hit) {
        FillBlock(x, y, size);
        return;
    }
    if (size == 1) {
        FillEdgePixel(x, y);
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

uint32_t TileRenderer::Colour(const TracedPoint& p, float lod) const
{
    return p.entry >= 0 ? frame->palette->Shade(p.entry, p.level) : frame->palette->Textured(p.u, p.v, lod, p.level);
}

// The pixel's four corners and its centre: the centre counts half, each
// corner an eighth (a corner is shared by four pixels).
void TileRenderer::FillEdgePixel(int x, int y)
{
    const TracedPoint* corner[4] = {&points[x + stride * y], &points[x + 1 + stride * y],
                                    &points[x + stride * (y + 1)], &points[x + 1 + stride * (y + 1)]};
    const Vec3* top = &directions[x + stride * y];
    const Vec3* bottom = top + stride;
    const Vec3* dirs[4] = {&top[0], &top[1], &bottom[0], &bottom[1]};
    // The mean of the corners' directions, kept inside their box so that
    // the culling cell's candidates still cover it.
    double sum[3] = {0, 0, 0};
    Fixed lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = INT32_MAX;
        hi[k] = INT32_MIN;
    }
    for (const Vec3* d : dirs) {
        const Fixed c[3] = {d->x, d->y, d->z};
        for (int k = 0; k < 3; ++k) {
            sum[k] += c[k];
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    Fixed centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = std::clamp(ToFixed(sum[k] / length), lo[k], hi[k]);
    const Vec3 dir = {centre[0], centre[1], centre[2]};
    const int cell = CellOf(x, y);
    const TracedPoint middle = tracer->Trace(dir, cellCandidates[cell], cellCounts[cell]);
    ++work.edgePixels;

    // Each textured sample's footprint from the samples one pixel along the
    // pixel's sides, or half a diagonal from the centre (its squared distance
    // doubled), that see the same surface the same way; the widest counts.
    const TracedPoint* samples[5] = {corner[0], corner[1], corner[2], corner[3], &middle};
    float widest[5] = {0, 0, 0, 0, 0};
    const auto meet = [&samples, &widest](int a, int b, float weight) {
        if (samples[a]->entry < 0 && samples[a]->entry == samples[b]->entry) {
            const float apart = TexelsApart(*samples[a], *samples[b]) * weight;
            widest[a] = std::max(widest[a], apart);
            widest[b] = std::max(widest[b], apart);
        }
    };
    meet(0, 1, 1);
    meet(2, 3, 1);
    meet(0, 2, 1);
    meet(1, 3, 1);
    for (int k = 0; k < 4; ++k)
        meet(4, k, 2);

    uint64_t total = Spread(Colour(middle, LodOf(widest[4]))) * 4;
    for (int k = 0; k < 4; ++k)
        total += Spread(Colour(*corner[k], LodOf(widest[k])));
    total += Spread(0x040404);  // rounds the eighths to nearest
    frame->picture[static_cast<size_t>(originY + y) * frame->width + originX + x] = Gather(total >> 3);
}

// Bilinear across the block at its pixels' centres: level with
// kLevelFraction fraction bits, coordinates in their own 16.16, the lod as
// a float. An untextured block's steps are divided toward zero, so no level
// leaves its corners' range (it indexes a table); a textured one's colour is
// clamped anyway. Pixels past the picture's edge are not written.
void TileRenderer::FillBlock(int x, int y, int size)
{
    const TracedPoint& tl = points[x + stride * y];
    const TracedPoint& tr = points[x + size + stride * y];
    const TracedPoint& bl = points[x + stride * (y + size)];
    const TracedPoint& br = points[x + size + stride * (y + size)];
    const int rows = std::min(size, clipHeight - y);
    const int columns = std::min(size, clipWidth - x);
    uint32_t* row = frame->picture + static_cast<size_t>(originY + y) * frame->width + originX + x;
    // Division toward zero by a power of two, without a divide: a bias
    // before the shift makes it round up for negative differences.
    const int shift = std::countr_zero(static_cast<unsigned>(size));
    const auto divide = [](int32_t d, int bits) { return (d + ((d >> 31) & ((1 << bits) - 1))) >> bits; };
    const auto halfStep = [shift, divide](int32_t from, int32_t to) { return divide(to - from, shift + 1); };
    const auto step = [shift, divide](int32_t from, int32_t to) { return divide(to - from, shift); };

    if (tl.entry >= 0) {
        int32_t left = tl.level + halfStep(tl.level, bl.level), right = tr.level + halfStep(tr.level, br.level);
        const int32_t leftStep = step(tl.level, bl.level), rightStep = step(tr.level, br.level);
        const uint32_t* colours = frame->palette->EntryColours(tl.entry);
        for (int j = 0; j < rows; ++j, row += frame->width) {
            frame->palette->FillShaded(row, columns, colours, left + halfStep(left, right), step(left, right));
            left += leftStep;
            right += rightStep;
        }
        return;
    }

    // Textured: most blocks, and each row of them needs three steps more.
    // As exact sums with 2 (shift + 1) fraction bits every step is an add
    // (none of the divides above); a pixel's step is rounded down to a unit.
    const int fraction = 2 * (shift + 1);
    BlockRamp u(tl.u, tr.u, bl.u, br.u, shift), v(tl.v, tr.v, bl.v, br.v, shift);
    BlockRamp level(tl.level, tr.level, bl.level, br.level, shift);
    // The footprint at each corner from the block's two sides through it
    // (the corners agree, so they see the same surface): the texels a side
    // spans over its pixels, the wider side as a pixel's own footprint.
    const float inverse = 1.0f / static_cast<float>(size);
    const float perPixel = inverse * inverse;
    const float top = TexelsApart(tl, tr), bottom = TexelsApart(bl, br);
    const float leftSide = TexelsApart(tl, bl), rightSide = TexelsApart(tr, br);
    // No side spanning more texels than pixels: no corner's lod, nor a
    // pixel's between them, is above 0, and none needs taking.
    const bool magnified = !(std::max(std::max(top, bottom), std::max(leftSide, rightSide)) * perPixel > 1);
    float lodL = 0, lodR = 0, lodLStep = 0, lodRStep = 0;
    if (!magnified) {
        const float lodTL = LodOf(std::max(top, leftSide) * perPixel), lodTR = LodOf(std::max(top, rightSide) * perPixel);
        const float lodBL = LodOf(std::max(bottom, leftSide) * perPixel);
        const float lodBR = LodOf(std::max(bottom, rightSide) * perPixel);
        lodL = lodTL + (lodBL - lodTL) * 0.5f * inverse;
        lodR = lodTR + (lodBR - lodTR) * 0.5f * inverse;
        lodLStep = (lodBL - lodTL) * inverse;
        lodRStep = (lodBR - lodTR) * inverse;
    }
    RemasterPalette::Span spans[kMaxRemasterBlock];
    for (int j = 0; j < rows; ++j) {
        RemasterPalette::Span& span = spans[j];
        span.u = u.Value(fraction);
        span.v = v.Value(fraction);
        span.level = level.Value(fraction);
        span.du = u.Step(fraction);
        span.dv = v.Step(fraction);
        span.dLevel = level.Step(fraction);
        span.dLod = (lodR - lodL) * inverse;
        span.lod = lodL + span.dLod * 0.5f;
        u.NextRow();
        v.NextRow();
        level.NextRow();
        lodL += lodLStep;
        lodR += lodRStep;
    }
    // The rows together: the fill sets up once for the block.
    if (magnified) {
        frame->palette->FillMagnifiedRows(row, frame->width, rows, columns, spans);
        return;
    }
    for (int j = 0; j < rows; ++j, row += frame->width)
        frame->palette->FillTextured(row, columns, spans[j]);
}
