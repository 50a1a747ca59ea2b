/*
 * Converts one line of little-endian RGB565 pixels into packed 8-bit RGB triples.
 */
#include "platform/base/surface_rgb.h"

#include "platform/base/display_layout.h"

void SurfaceLineToRgb(const uint8_t* line, uint8_t* rgb)
{
    for (int x = 0; x < kDisplayWidth; x++) {
        unsigned pixel = line[2 * x] | line[2 * x + 1] << 8;
        unsigned r = pixel >> 11;
        unsigned g = (pixel >> 5) & 63;
        unsigned b = pixel & 31;
        // For example, r = 31 gives 248 | 7 = 255, and g = 63 gives 252 | 3 = 255.
        rgb[3 * x] = static_cast<uint8_t>(r << 3 | r >> 2);
        rgb[3 * x + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
        rgb[3 * x + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
    }
}
