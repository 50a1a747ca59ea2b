// An 8-bit RGB PNG file, written whole: under a private temporary name
// beside the target, then given its name, so no half-written file ever
// carries it. The display surface's and a picture's PNGs are made by it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class PngTarget {
    kReplace,  // a file at path is replaced whole
    kNewOnly,  // a file (or anything else) at path is left alone
};
enum class PngWritten { kYes, kNameTaken, kNo };

// Fills `rgb` with row y, width * 3 bytes R, G, B.
using PngRowSource = std::function<void(int y, uint8_t* rgb)>;

// kNameTaken only for kNewOnly: nothing written; kNo with *error set (one
// line naming the file and the reason).
PngWritten WriteRgbPng(const std::string& path, int width, int height, const PngRowSource& rowOf, PngTarget target,
                       std::string* error);
