// Pictures: frames the program renders at the output's own resolution
// instead of drawing into the display surface. A picture replaces the
// surface on screen and in every frame output (checksums, PNG frames,
// screenshots, recording) until GXEndDraw shows the surface again.
#pragma once

#include <cstdint>

#include "platform/base/picture_view.h"

// Shows a picture of width x height pixels, 0x00RRGGBB each, rows top to
// bottom without padding, instead of the display surface: on screen and in
// every output of the next FramePresented, until the next GXEndDraw shows the
// surface again. The pixels must stay valid until the next ShowPicture/GXEndDraw.
void ShowPicture(const uint32_t* pixels, int width, int height);
// The drawable pixel size of the window (or full screen) now; false when
// there is no window (headless, recording). Size in device pixels, not points.
bool DisplayPixelSize(int* width, int* height);
// The screen's refresh rate in pictures a second; 0 when unknown or when
// nothing is shown.
int DisplayRefreshRate();

// The picture on screen; null while the surface is.
const PictureView* ShownPicture();
// The surface is on screen again: called by GXEndDraw, and by
// PlatformStartup and PlatformShutdown so no run sees a picture it did not show.
void ForgetShownPicture();
