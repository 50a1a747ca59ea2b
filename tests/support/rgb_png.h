// Test support: a PNG file's pixels as 8-bit RGB triples, through libpng's
// simplified API; empty when the file cannot be read.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> ReadRgbPng(const std::string& path, int* width = nullptr, int* height = nullptr)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    if (width)
        *width = static_cast<int>(image.width);
    if (height)
        *height = static_cast<int>(image.height);
    return pixels;
}
