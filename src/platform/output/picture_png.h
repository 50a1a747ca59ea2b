// A picture (base/picture_view.h) as a PNG file: 8-bit RGB at its own size.
#pragma once

#include <string>

#include "platform/base/picture_view.h"
#include "platform/output/png_file.h"

// kNameTaken only for kNewOnly: nothing written; kNo with *error set.
PngWritten WritePicturePng(const std::string& path, const PictureView& picture, PngTarget target, std::string* error);

// Encoded once, then named the first free of nameOf's names (png_file.h).
PngWritten WriteNewPicturePng(const PngNameSource& nameOf, const PictureView& picture, std::string* chosen,
                              std::string* error);
