#include "platform/base/surface_rgb.h"

#include <cstring>

#include "platform/base/display_layout.h"

void SurfaceLineToRgb(const uint8_t* line, uint8_t* rgb)
{
    for (int x = 0; x < kDisplayWidth; x++) {
        unsigned pixel = line[2 * x] | line[2 * x + 1] << 8;
        unsigned r = pixel >> 11;
        unsigned g = (pixel >> 5) & 63;
        unsigned b = pixel & 31;
        rgb[3 * x] = static_cast<uint8_t>(r << 3 | r >> 2);
        rgb[3 * x + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
        rgb[3 * x + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
    }
}

size_t ScaledRgbBytes(int scale)
{
    return static_cast<size_t>(kDisplayWidth) * scale * kDisplayLines * scale * 3;
}

void SurfaceToScaledRgb(const uint8_t* surface, int scale, uint8_t* rgb)
{
    const size_t outLineBytes = static_cast<size_t>(kDisplayWidth) * scale * 3;
    uint8_t line[kDisplayWidth * 3];
    for (int y = 0; y < kDisplayLines; y++) {
        SurfaceLineToRgb(surface + y * kDisplayLineBytes, line);
        // Widen the first output line pixel by pixel, then copy it down.
        uint8_t* out = rgb + static_cast<size_t>(y) * scale * outLineBytes;
        for (int x = 0; x < kDisplayWidth; x++)
            for (int k = 0; k < scale; k++)
                std::memcpy(out + (static_cast<size_t>(x) * scale + k) * 3, line + 3 * x, 3);
        for (int k = 1; k < scale; k++)
            std::memcpy(out + k * outLineBytes, out, outLineBytes);
    }
}
