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

// The names to try in turn, from attempt 0; empty when there are no more.
using PngNameSource = std::function<std::string(int attempt)>;

// Encodes the PNG once, then gives it the first name nothing holds (*chosen).
// kNameTaken when every name is taken: nothing written; kNo with *error set
// (the temporary, and a name that cannot be made, sit beside nameOf(0)).
PngWritten WriteNewRgbPng(const PngNameSource& nameOf, int width, int height, const PngRowSource& rowOf,
                          std::string* chosen, std::string* error);
