#include "app/display.h"

#include <cstring>

#include "platform/frame_output.h"
#include "render/render_state.h"

namespace {
constexpr size_t kChunkBytes = 64;
}

void CopyFrameBytes(void* destination, const void* source, size_t bytes)
{
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    for (size_t offset = 0; offset < bytes; offset += kChunkBytes)
        std::memcpy(to + offset, from + offset, kChunkBytes);
}

void ClearFrameBytes(void* destination, size_t bytes)
{
    auto* to = static_cast<uint8_t*>(destination);
    for (size_t offset = 0; offset < bytes; offset += kChunkBytes)
        std::memset(to + offset, 0, kChunkBytes);
}

// Frame buffer and display share pixel format and line length, so the whole
// picture is one block copy with no per-pixel work.
void PresentFrame(void* destination, const void* source)
{
    CopyFrameBytes(destination, source, kPresentBytes);
}

void ClearDisplay(uint8_t* drawingPointer)
{
    ClearFrameBytes(drawingPointer - kDrawPointerOffset, kDisplayBytes);
}

void ShowFrame()
{
    uint8_t* drawingPointer = GXBeginDraw();
    PresentFrame(drawingPointer + kPresentOffset, framebuffer);
    GXEndDraw();
    FramePresented();
}
