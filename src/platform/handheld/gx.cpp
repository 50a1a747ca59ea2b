/*
 * Stands in for the display library over one static surface. GXBeginDraw hands out a fixed pointer
 * into it and GXEndDraw presents it through the backend; the open and close calls only log and
 * return 1.
 */
#include "platform/handheld/gx.h"

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/picture.h"

namespace {
// Display memory; 4-byte aligned like the handheld's, so the frame copy's
// addresses stay multiples of 4.
alignas(4) uint8_t surface[kDisplayBytes];
} // namespace

int GXOpenDisplay(void* window, unsigned flags)
{
    PlatformLog("GXOpenDisplay(%p, %u) = 1", window, flags);
    return 1;
}

int GXOpenInput()
{
    PlatformLog("GXOpenInput() = 1");
    return 1;
}

uint8_t* GXBeginDraw()
{
    PlatformLog("GXBeginDraw() = surface + %d", kDrawPointerOffset);
    return surface + kDrawPointerOffset;
}

int GXEndDraw()
{
    PlatformLog("GXEndDraw() = 1");
    // Forgetting the picture first makes the surface, not a picture shown since the last frame,
    // what counts as on screen.
    ForgetShownPicture();
    ActiveBackend().Present(surface);
    // Pumping after the present lets window events, such as an exit request, land once per frame.
    ActiveBackend().PumpEvents();
    return 1;
}

int GXCloseInput()
{
    PlatformLog("GXCloseInput() = 1");
    return 1;
}

int GXCloseDisplay()
{
    PlatformLog("GXCloseDisplay() = 1");
    return 1;
}

const uint8_t* DisplaySurface() { return surface; }
