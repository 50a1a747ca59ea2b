// A display surface as a PNG file.
#pragma once

#include <cstdint>
#include <string>

// The whole surface as an 8-bit RGB PNG, channels widened by bit
// replication. False and *error set when it cannot be written.
bool WriteSurfacePng(const std::string& path, const uint8_t* surface, std::string* error);

enum class PngTarget {
    kReplace,  // a file at path is replaced whole
    kNewOnly,  // a file (or anything else) at path is left alone
};
enum class PngWritten { kYes, kNameTaken, kNo };
// kNameTaken only for kNewOnly: nothing written; kNo with *error set.
PngWritten WriteSurfacePng(const std::string& path, const uint8_t* surface, PngTarget target, std::string* error);
