// Display library: the six calls the program makes to reach the screen.
// Display memory is one surface laid out as base/display_layout.h says; it
// lives for the whole process and starts zeroed.
#pragma once

#include <cstdint>

#include "platform/base/display_layout.h"

// GXBeginDraw's pointer sits on the last pixel of line 0.
constexpr int kDrawPointerOffset = kDisplayLineBytes - 2;         // 638

constexpr unsigned kGXFullScreen = 1;  // GXOpenDisplay flag

// Called once by AppMain before the window exists. Returns 1.
int GXOpenDisplay(void* window, unsigned flags);
// Called once by AppMain after GXOpenDisplay; from then on the exit key
// reaches KeyState. Returns 1.
int GXOpenInput();
// Called before each clear or frame copy. Returns the surface start + 638;
// the same pointer at every call, writable until GXEndDraw.
uint8_t* GXBeginDraw();
// Called after each GXBeginDraw. Hands the surface to the backend to show
// and pumps its events. Returns 1.
int GXEndDraw();
// Called once by AppMain at shutdown, GXCloseInput first. Return 1.
int GXCloseInput();
int GXCloseDisplay();

// The surface start, for frame output, recording and tests.
const uint8_t* DisplaySurface();
