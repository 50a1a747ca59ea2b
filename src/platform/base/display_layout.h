// Display memory as every part of the layer sees it: one 153600-byte
// surface of 240 lines of 320 RGB565 pixels, line 0 at the top, shown as a
// 320 x 240 landscape picture.
#pragma once

constexpr int kDisplayWidth = 320;
constexpr int kDisplayLines = 240;
constexpr int kDisplayLineBytes = kDisplayWidth * 2;
constexpr int kDisplayBytes = kDisplayLineBytes * kDisplayLines;  // 153600

// The picture that reaches the screen: lines 30 to 205; the lines above and
// below are black bands on the handheld, and on a desktop simply the rest
// of the screen.
constexpr int kPictureTopLine = 30;
constexpr int kPictureLines = 176;
