#include "platform/output/picture_png.h"

PngWritten WritePicturePng(const std::string& path, const PictureView& picture, PngTarget target, std::string* error)
{
    const auto row = [&picture](int y, uint8_t* rgb) {
        PictureRowToRgb(picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.width), picture.width,
                        rgb);
    };
    return WriteRgbPng(path, picture.width, picture.height, row, target, error);
}
