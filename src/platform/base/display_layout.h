// Display memory as every part of the layer sees it: one 153600-byte
// surface of 240 lines of 320 RGB565 pixels, line 0 at the top, shown as a
// 320 x 240 landscape picture.
#pragma once

constexpr int kDisplayWidth = 320;
constexpr int kDisplayLines = 240;
constexpr int kDisplayLineBytes = kDisplayWidth * 2;
constexpr int kDisplayBytes = kDisplayLineBytes * kDisplayLines;  // 153600

// Where the program's picture lands: lines 30 to 205 (frame rows 0 to 175);
// the bands above and below stay black. A recording may send these alone.
constexpr int kPictureTopLine = 30;
constexpr int kPictureLines = 176;
