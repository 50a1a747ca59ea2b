// Converting a 64 x 64 picture of 16-bit pixels (a TGA file read by fixed
// offsets) into a texture map and palette. Palette entries come in order of
// first appearance, compared on all 16 bits; unused entries are 0. Beyond 256
// colours each further colour takes the nearest kept one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/texture.h"

constexpr int kTexturePixels = kTextureSize * kTextureSize;
constexpr size_t kTextureTgaBytes = 18 + 2 * static_cast<size_t>(kTexturePixels);

struct TextureConversion {
    uint16_t palette[kPaletteEntries] = {};
    uint8_t map[kTexturePixels] = {};
    int colourCount = 0;      // distinct 16-bit values in the picture
    int remappedColours = 0;  // colours beyond the first 256 ...
    int remappedPixels = 0;   // ... and their pixels, given the nearest kept colour
};

// pixels: 4096 values in file order.
TextureConversion ConvertPixelsToTexture(const uint16_t* pixels);

// Index of the palette entry nearest to colour: squared distance over the
// three five-bit channels (bit 15 ignored), ties to the lower index.
int NearestPaletteEntry(const uint16_t* palette, int count, uint16_t colour);

// The bytes of the .pal and .raw files.
std::vector<uint8_t> PaletteFileBytes(const TextureConversion& conversion);
std::vector<uint8_t> MapFileBytes(const TextureConversion& conversion);

// Converts the bytes of a TGA file; an error when they end before the pixels do.
std::string ConvertTgaBytes(const uint8_t* data, size_t size, TextureConversion& out);

struct ConvertOutcome {
    std::string error;    // empty on success; then both outputs are written
    std::string warning;  // a header that disagrees with the fixed layout
    TextureConversion conversion;
};

// Reads tgaPath and writes palettePath and rawPath (host paths). Refuses to
// write over its input; on any error neither output is left changed or partial.
ConvertOutcome ConvertTgaToTexture(const std::string& tgaPath, const std::string& rawPath,
                                   const std::string& palettePath);
