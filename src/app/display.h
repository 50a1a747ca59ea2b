// Display memory as the program lays it out: 240 lines of 320 RGB565 pixels
// (a 320 x 240 landscape picture), reached through the pointer GXBeginDraw
// hands out, which sits on the last pixel of line 0. The frame fills lines
// 30 to 205; the bands above and below are cleared once and stay black.
#pragma once

#include <cstdint>

constexpr int kDisplayLines = 240;
constexpr int kDisplayLineBytes = 640;
constexpr int kDisplayBytes = kDisplayLines * kDisplayLineBytes;   // 153600
constexpr int kDrawPointerOffset = 638;       // drawing pointer - this = start of display memory
constexpr int kFrameTopLine = 30;
constexpr int kPresentOffset = kFrameTopLine * kDisplayLineBytes - kDrawPointerOffset;  // 18562
constexpr int kPresentedRows = 176;           // frame rows 176..179 never reach the display
constexpr int kPresentBytes = kPresentedRows * kDisplayLineBytes;                      // 112640

// Copies frame rows 0 to 175 to display lines 30 to 205. Called with the
// drawing pointer + kPresentOffset, between GXBeginDraw and GXEndDraw.
void PresentFrame(void* destination, const void* source);

// Sets all of display memory to black; drawingPointer as GXBeginDraw gave it.
void ClearDisplay(uint8_t* drawingPointer);
