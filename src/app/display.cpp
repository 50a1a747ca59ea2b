#include "app/display.h"

#include <cstring>

#include "platform/output/frame_output.h"
#include "state/render_state.h"

// Frame buffer and display share pixel format and line length, so the whole
// picture is one block copy with no per-pixel work.
void PresentFrame(void* destination, const void* source)
{
    std::memcpy(destination, source, kPresentBytes);
}

void ClearDisplay(uint8_t* drawingPointer)
{
    std::memset(drawingPointer - kDrawPointerOffset, 0, kDisplayBytes);
}

void ShowFrame(int frame, int64_t shownFromUs)
{
    uint8_t* drawingPointer = GXBeginDraw();
    PresentFrame(drawingPointer + kPresentOffset, framebuffer);
    GXEndDraw();
    FramePresented(frame, shownFromUs);
}
