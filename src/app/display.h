// The frame's place in display memory (laid out in platform/gx.h): frame rows
// 0 to 175 go to display lines 30 to 205; the bands above and below are
// cleared once before the intro and stay black for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handheld/gx.h"

constexpr int kFrameTopLine = 30;
// From the drawing pointer to the first byte of line 30.
constexpr int kPresentOffset = kFrameTopLine * kDisplayLineBytes - kDrawPointerOffset;  // 18562
constexpr int kPresentedRows = 176;  // frame rows 176..179 are rendered but never shown
constexpr int kPresentBytes = kPresentedRows * kDisplayLineBytes;                      // 112640
static_assert(kFrameTopLine == kPictureTopLine && kPresentedRows == kPictureLines, "the recorder crops to these");

// Copies frame rows 0 to 175 to display lines 30 to 205. Called with the
// drawing pointer + kPresentOffset, between GXBeginDraw and GXEndDraw.
void PresentFrame(void* destination, const void* source);

// Sets all 153600 bytes of display memory to 0; drawingPointer as GXBeginDraw
// returned it. Between GXBeginDraw and GXEndDraw.
void ClearDisplay(uint8_t* drawingPointer);

// One presented frame: GXBeginDraw, PresentFrame(pointer + 18562,
// framebuffer), GXEndDraw, then the Linux frame output (PNG, checksum,
// --exit-after count, a recording), numbered `frame` on the timeline and
// shown from `shownFromUs` on the run's clock (output/frame_output.h).
void ShowFrame(int frame, int64_t shownFromUs);
