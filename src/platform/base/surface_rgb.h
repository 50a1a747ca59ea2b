// The display surface as 8-bit RGB, as the window, the PNG frames and the
// recording show it: each RGB565 channel widened by repeating its top bits,
// so 0 stays 0 and full scale becomes 255.
#pragma once

#include <cstdint>

// One display line (320 pixels) to 960 RGB bytes.
void SurfaceLineToRgb(const uint8_t* line, uint8_t* rgb);
