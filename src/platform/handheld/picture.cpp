#include "platform/handheld/picture.h"

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"

namespace {
PictureView shown;
bool showing = false;
} // namespace

void ShowPicture(const uint32_t* pixels, int width, int height)
{
    PlatformLog("ShowPicture(%d, %d)", width, height);
    // Bad input leaves whatever picture was shown before still showing.
    if (!pixels || width <= 0 || height <= 0) {
        PlatformWarn("warning: ShowPicture was given no picture (%d x %d at %p); the screen is unchanged", width,
                     height, static_cast<const void*>(pixels));
        return;
    }
    // Only the pointer and size are kept, not a copy of the pixels, which is why callers must keep
    // them valid.
    shown = {pixels, width, height};
    showing = true;
    ActiveBackend().ShowPicture(shown);
    ActiveBackend().PumpEvents();
}

bool DisplayPixelSize(int* width, int* height)
{
    int w = 0, h = 0;
    const bool known = ActiveBackend().DrawablePixelSize(&w, &h);
    // The out-parameters are written only when the size is known; otherwise the caller's values
    // stay untouched.
    if (known) {
        *width = w;
        *height = h;
        PlatformLog("DisplayPixelSize() = 1, %d x %d", w, h);
    } else {
        PlatformLog("DisplayPixelSize() = 0");
    }
    return known;
}

int DisplayRefreshRate()
{
    const int rate = ActiveBackend().RefreshRate();
    PlatformLog("DisplayRefreshRate() = %d", rate);
    return rate;
}

const PictureView* ShownPicture() { return showing ? &shown : nullptr; }

void ForgetShownPicture()
{
    showing = false;
    // The view is cleared as well as the flag, so no stale pointer stays behind.
    shown = PictureView();
}
