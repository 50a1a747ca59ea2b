// A picture the program renders itself, at any size, shown instead of the
// display surface (handheld/picture.h): width x height pixels, each a
// 32-bit word 0x00RRGGBB, rows top to bottom without padding. The layer
// only borrows the pixels; their owner keeps them until the next picture or
// surface is shown.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    size_t PixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// One row of `width` pixels to width * 3 bytes R, G, B, whatever the
// machine's byte order.
void PictureRowToRgb(const uint32_t* row, int width, uint8_t* rgb);
