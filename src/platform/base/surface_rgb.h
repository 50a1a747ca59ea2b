// The display surface as 8-bit RGB, as the window, the PNG frames and the
// recording show it: each RGB565 channel widened by repeating its top bits, so 0 stays
// 0 and full scale becomes 255.
#pragma once

#include <cstddef>
#include <cstdint>

// One display line (320 pixels) to 960 RGB bytes.
void SurfaceLineToRgb(const uint8_t* line, uint8_t* rgb);

// Bytes of the whole surface enlarged `scale` times in both directions.
size_t ScaledRgbBytes(int scale);

// The whole surface enlarged by a whole factor, each pixel a scale x scale
// block of one colour (nearest neighbour): (320 * scale) x (240 * scale)
// RGB pixels, top line first, into ScaledRgbBytes(scale) bytes at `rgb`.
void SurfaceToScaledRgb(const uint8_t* surface, int scale, uint8_t* rgb);
