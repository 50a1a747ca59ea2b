// Textures: a 64 x 64 map of palette indices (.raw, 4096 bytes, texel (u, v)
// at byte v * 64 + u) and its 256-entry palette (.pal, 512 bytes, little-endian
// x RRRRR GGGGG BBBBB). Loading fills textureMaps[index] and builds the whole
// of shadeTables[index] from the palette.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kTextureSize = 64;
constexpr size_t kTextureBytes = kTextureSize * kTextureSize;  // 4096
constexpr int kPaletteEntries = 256;
constexpr size_t kPaletteBytes = 2 * kPaletteEntries;         // 512
constexpr int kTextureSlots = 8;

struct PaletteColour {
    int red, green, blue;  // 0 to 248: each five-bit channel times 8
};

// Bit 15 is ignored.
constexpr PaletteColour PaletteEntryColour(uint16_t entry)
{
    return {((entry >> 10) & 0x1F) * 8, ((entry >> 5) & 0x1F) * 8, (entry & 0x1F) * 8};
}

// Releases the slot's old map and table, allocates new ones and fills them
// from the given bytes; bytes the data does not reach count as 0.
void LoadTextureFromMemory(const uint8_t* raw, size_t rawSize, const uint8_t* palette,
                           size_t paletteSize, int divisor, int index);

// Loads a .raw/.pal pair by device path. A missing, unreadable, short or long file
// gets one warning on stderr and loads as if zero-filled.
void LoadTexture(const char* rawPath, const char* palettePath, int divisor, int index);

// The driver's two textures from "\My Documents\Data\": the floor in slot 0
// with brightness divisor 120, the wall in slot 1 with divisor 80.
void LoadDefaultTextures();
