/*
 * Splits each 0x00RRGGBB word by shifts, so 0x00123456 gives the bytes 0x12, 0x34 and 0x56 in that
 * order.
 */
#include "platform/base/picture_view.h"

void PictureRowToRgb(const uint32_t* row, int width, uint8_t* rgb)
{
    for (int x = 0; x < width; x++) {
        const uint32_t pixel = row[x];
        rgb[3 * x] = static_cast<uint8_t>(pixel >> 16);
        rgb[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
        rgb[3 * x + 2] = static_cast<uint8_t>(pixel);
    }
}
