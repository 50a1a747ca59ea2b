#include "render/frame.h"

#include "primitives/primitive.h"
#include "render/fill.h"
#include "render/primary_culling.h"
#include "state/render_state.h"
#include "render/shadow_culling.h"
#include "render/trace.h"

namespace {

constexpr int kCoarseStep = kBlockSize;
// Grid points of the coarse pass: every fourth column and row, both ends included.
constexpr int kCoarsePoints = ((kGridWidth + kCoarseStep - 1) / kCoarseStep) * ((kGridHeight + kCoarseStep - 1) / kCoarseStep);
constexpr int kCoarseLevel = 2;  // a coarse block is 2^2 pixels wide

void TracePoint(int g, int x, int y)
{
    shadeGrid[g] = TracePrimaryCulled(&rayTable[g], x, y);
    hitGrid[g] = hitIndex;
    stampGrid[g] = static_cast<uint8_t>(frameStamp);
}

// The stored byte is compared with the whole counter: from the 256th frame
// on nothing counts as traced and shared midpoints are traced again.
void TraceIfStale(int g, int x, int y)
{
    if (stampGrid[g] != frameStamp) {
        TracePoint(g, x, y);
        ++frameWork.midpointTraces;
    }
}

// Each pixel other than the top-left one takes the row or texel of its own
// corner and the average of that corner's value with the top-left corner's.
void FillQuad(int x, int y, int gTL, int gTR, int gBR, int gBL)
{
    const uint16_t* table = activeShadeTable;
    uint16_t* p = framebuffer + x + kFrameWidth * y;
    const auto s = [](int g) { return static_cast<uint32_t>(shadeGrid[g]); };
    if (hitGrid[gTL] < kHitTextured) {
        p[0] = table[s(gTL)];
        p[1] = table[(s(gTR) + s(gTL)) >> 1];
        p[kFrameWidth + 1] = table[(s(gBR) + s(gTL)) >> 1];
        p[kFrameWidth] = table[(s(gBL) + s(gTL)) >> 1];
        return;
    }
    const uint8_t* texture = activeTexture;
    // Unsigned: the indices are never negative, and unsigned ones need no
    // widening before they address the tables.
    const auto l = [](int g) { return static_cast<uint32_t>(shadeGrid[g]) & 255; };
    const auto row = [texture](int g) { return uint32_t{texture[static_cast<uint32_t>(TexelIndex(g))]} << 8; };
    const uint32_t lTL = l(gTL);
    p[0] = table[row(gTL) + lTL];
    p[1] = table[row(gTR) + ((l(gTR) + lTL) >> 1)];
    p[kFrameWidth + 1] = table[row(gBR) + ((l(gBR) + lTL) >> 1)];
    p[kFrameWidth] = table[row(gBL) + ((l(gBL) + lTL) >> 1)];
}

} // namespace

void BeginFrame()
{
    for (int i = objectCount - 1; i >= 0; --i) objects[i]->PrepareFrame(&cameraPos);
    if (fadeStep != 0) {
        fadeLevel += fadeStep;
        if (fadeLevel < 0) {
            fadeLevel = 0;
            fadeStep = 0;
        } else if (fadeLevel > 255) {
            fadeLevel = 255;
            fadeStep = 0;
        }
    }
    ++frameStamp;
    frameWork = {};
}

void RenderFrame()
{
    PreparePrimaryCulling();
    PrepareShadowCulling();
    // Every fourth corner only: uniform blocks are filled from these alone.
    for (int y = 0; y < kGridHeight; y += kCoarseStep) {
        for (int x = 0; x < kGridWidth; x += kCoarseStep) TracePoint(x + kGridWidth * y, x, y);
    }
    frameWork.coarseTraces += kCoarsePoints;
    // Bottom-right first: a block's right and bottom neighbours are done
    // before it, so their shared edge midpoints are already traced.
    for (int by = kBlocksDown - 1; by >= 0; --by) {
        for (int bx = kBlocksAcross - 1; bx >= 0; --bx) SubdivideBlock(kCoarseLevel, kBlockSize, bx, by);
    }
}

void SubdivideBlock(unsigned level, int size, int bx, int by)
{
    const int x = bx * size;
    const int y = by * size;
    const int gTL = x + kGridWidth * y;
    const int gTR = gTL + size;
    const int gBR = gTR + kGridWidth * size;
    const int gBL = gBR - size;

    const bool uniform = hitGrid[gTL] == hitGrid[gTR] && hitGrid[gTL] == hitGrid[gBR] &&
                         hitGrid[gBL] == hitGrid[gTR];
    if (level <= static_cast<unsigned>(minBlockLevel) || uniform) {
        if (level == kCoarseLevel) ++frameWork.blocksWhole;
        if (size == 2) {
            FillQuad(x, y, gTL, gTR, gBR, gBL);
        } else if (hitGrid[gTL] < kHitTextured) {
            FillShadedBlock(static_cast<int>(level), shadeGrid[gTL], shadeGrid[gTR], shadeGrid[gBR],
                            shadeGrid[gBL], framebuffer + x + kFrameWidth * y, activeShadeTable);
        } else {
            FillTexturedBlock(static_cast<int>(level), gTL, gTR, gBR, gBL, framebuffer + x + kFrameWidth * y,
                              activeShadeTable);
        }
        return;
    }

    if (level == kCoarseLevel) ++frameWork.blocksSplit;
    const int half = size / 2;
    TraceIfStale(gTL + half, x + half, y);
    TraceIfStale(gTL + half + kGridWidth * size, x + half, y + size);
    TraceIfStale(gTL + kGridWidth * half, x, y + half);
    TraceIfStale(gTL + kGridWidth * half + half, x + half, y + half);
    TraceIfStale(gTL + kGridWidth * half + size, x + size, y + half);

    const unsigned sub = level - 1;
    if (half == 2 && sub <= static_cast<unsigned>(minBlockLevel)) {
        // 2 x 2 blocks at the smallest level are filled whatever their
        // corners say: no need to look at them first.
        const int gML = gTL + kGridWidth * half;
        FillQuad(x, y, gTL, gTL + half, gML + half, gML);
        FillQuad(x + half, y, gTL + half, gTR, gML + size, gML + half);
        FillQuad(x + half, y + half, gML + half, gML + size, gBR, gBL + half);
        FillQuad(x, y + half, gML, gML + half, gBL + half, gBL);
        return;
    }
    SubdivideBlock(sub, half, 2 * bx, 2 * by);
    SubdivideBlock(sub, half, 2 * bx + 1, 2 * by);
    SubdivideBlock(sub, half, 2 * bx + 1, 2 * by + 1);
    SubdivideBlock(sub, half, 2 * bx, 2 * by + 1);
}
