// The 18-byte header of the uncompressed 16-bit TGA files we read and write.
// The readers take pixels by fixed offsets; the header is only checked so a
// mismatching file can be reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kTgaHeaderBytes = 18;

// Header of an uncompressed true-colour picture with 16-bit pixels, no ID
// field and no colour map; bottom-left origin unless topLeft.
std::array<uint8_t, kTgaHeaderBytes> MakeTgaHeader(int width, int height, bool topLeft);

// What in the header disagrees with the layout above at width x height
// (bottom-left origin required only if requireBottomLeft); empty when all
// agrees or when the data is too short to hold a header.
std::string DescribeTgaMismatch(const uint8_t* data, size_t size, int width, int height,
                                bool requireBottomLeft);
