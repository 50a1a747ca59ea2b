/*
 * Writes a picture as an 8-bit RGB PNG at its own width and height by feeding its rows, converted
 * to RGB, to the generic PNG writer.
 */
#include "platform/output/picture_png.h"

namespace {

PngRowSource RowsOf(const PictureView& picture)
{
    // Captures the picture by reference, so the row source is valid only while the caller's
    // picture lives; rows are width pixels apart, with no padding.
    return [&picture](int y, uint8_t* rgb) {
        PictureRowToRgb(picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.width), picture.width,
                        rgb);
    };
}

} // namespace

PngWritten WritePicturePng(const std::string& path, const PictureView& picture, PngTarget target, std::string* error)
{
    return WriteRgbPng(path, picture.width, picture.height, RowsOf(picture), target, error);
}

PngWritten WriteNewPicturePng(const PngNameSource& nameOf, const PictureView& picture, std::string* chosen,
                              std::string* error)
{
    return WriteNewRgbPng(nameOf, picture.width, picture.height, RowsOf(picture), chosen, error);
}
