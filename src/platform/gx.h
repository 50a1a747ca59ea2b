// Display library: the six calls the program makes to reach the screen.
// Display memory is one 153600-byte surface: 240 lines of 320 RGB565 pixels,
// line 0 at the top, shown as a 320 x 240 landscape picture. The surface
// lives for the whole process and starts zeroed.
#pragma once

#include <cstdint>

constexpr int kDisplayWidth = 320;
constexpr int kDisplayLines = 240;
constexpr int kDisplayLineBytes = kDisplayWidth * 2;
constexpr int kDisplayBytes = kDisplayLineBytes * kDisplayLines;  // 153600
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
// Called after each GXBeginDraw. Shows the surface in the window (headless:
// nothing to show) and pumps window events. Returns 1.
int GXEndDraw();
// Called once by AppMain at shutdown, GXCloseInput first. Return 1.
int GXCloseInput();
int GXCloseDisplay();

// The surface start, for frame output, recording and tests.
const uint8_t* DisplaySurface();
