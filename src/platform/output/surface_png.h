// A display surface as a PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/output/png_file.h"

// The whole surface as an 8-bit RGB PNG, channels widened by bit
// replication. False and *error set when it cannot be written.
bool WriteSurfacePng(const std::string& path, const uint8_t* surface, std::string* error);

// kNameTaken only for kNewOnly: nothing written; kNo with *error set.
PngWritten WriteSurfacePng(const std::string& path, const uint8_t* surface, PngTarget target, std::string* error);

// Encoded once, then named the first free of nameOf's names (png_file.h).
PngWritten WriteNewSurfacePng(const PngNameSource& nameOf, const uint8_t* surface, std::string* chosen,
                              std::string* error);
