// Display memory as every part of the layer sees it: one 153600-byte
// surface of 240 lines of 320 RGB565 pixels, line 0 at the top, shown as a
// 320 x 240 landscape picture.
#pragma once

constexpr int kDisplayWidth = 320;
constexpr int kDisplayLines = 240;
constexpr int kDisplayLineBytes = kDisplayWidth * 2;
constexpr int kDisplayBytes = kDisplayLineBytes * kDisplayLines;  // 153600
