/*
 * Keeps one block per render-state buffer and points its global at it. Blocks are allocated on
 * first use and reused across runs. ReleaseTraceGrids frees only the shade and stamp blocks.
 */
#include "render/render_buffers.h"

#include <algorithm>
#include <memory>

#include "state/render_state.h"

namespace {

std::unique_ptr<uint16_t[]> frameBlock;
std::unique_ptr<Fixed[]> uBlock, vBlock;
std::unique_ptr<int32_t[]> shadeBlock, hitBlock;
std::unique_ptr<uint8_t[]> stampBlock;

template <typename T>
void Attach(std::unique_ptr<T[]>& block, int count, T*& global)
{
    if (!block)
        block = std::make_unique<T[]>(count);
    // A reused block is zeroed again, so a second run starts from the same state as the first.
    std::fill(block.get(), block.get() + count, T{});
    global = block.get();
}

} // namespace

void AttachRenderBuffers(RenderBuffers set)
{
    if (set != RenderBuffers::kTrace) {
        Attach(frameBlock, kFramePixels, framebuffer);
        Attach(uBlock, kGridPoints, uGrid);
        Attach(vBlock, kGridPoints, vGrid);
    }
    if (set != RenderBuffers::kFrame) {
        Attach(shadeBlock, kGridPoints, shadeGrid);
        Attach(hitBlock, kGridPoints, hitGrid);
        Attach(stampBlock, kGridPoints, stampGrid);
    }
}

void ReleaseTraceGrids()
{
    shadeBlock.reset();
    shadeGrid = nullptr;
    stampBlock.reset();
    stampGrid = nullptr;
}
