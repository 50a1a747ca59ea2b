/*
 * LoadTexture reads a map and a palette, warns once for each file that is missing, short or long,
 * and passes whatever bytes arrived to LoadTextureFromMemory. That routine reallocates the slot's
 * map and shade table and rebuilds all 256 ramps of the table from the palette, using the given
 * divisor. Loading a slot again discards any entries written over its table since.
 */
#include "assets/texture.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "assets/asset_file.h"
#include "assets/shade_table.h"
#include "state/render_state.h"

void LoadTextureFromMemory(const uint8_t* raw, size_t rawSize, const uint8_t* palette,
                           size_t paletteSize, int divisor, int index)
{
    assert(index >= 0 && index < kTextureSlots);
    delete[] textureMaps[index];
    // The map is zeroed so that a short file leaves 0 texels. The shade table is not zeroed,
    // because the loop below writes all 256 x 256 of its entries.
    textureMaps[index] = new uint8_t[kTextureBytes]();
    delete[] shadeTables[index];
    shadeTables[index] = new uint16_t[kShadeTableEntries];

    if (rawSize > 0)
        std::memcpy(textureMaps[index], raw, std::min(rawSize, kTextureBytes));

    // The zeroed copy makes missing palette entries colour 0, which gives all-black ramps.
    uint8_t entries[kPaletteBytes] = {};
    if (paletteSize > 0)
        std::memcpy(entries, palette, std::min(paletteSize, kPaletteBytes));
    for (int i = 0; i < kPaletteEntries; ++i) {
        // Entry i is the little-endian pair at bytes 2i and 2i+1. For example, bytes 0x1F, 0x00
        // give red 0, green 0 and blue 248.
        const PaletteColour c = PaletteEntryColour(static_cast<uint16_t>(entries[2 * i] | (entries[2 * i + 1] << 8)));
        BuildShadeRamp(index, i, divisor, c.red, c.green, c.blue);
    }
}

void LoadTexture(const char* rawPath, const char* palettePath, int divisor, int index)
{
    const FileBytes raw = ReadAssetFile(rawPath, kTextureBytes);
    const FileBytes palette = ReadAssetFile(palettePath, kPaletteBytes);
    if (const std::string problem = DescribeLoadProblem(raw, kTextureBytes, TrailingBytes::kReported); !problem.empty())
        WarnAsset(rawPath, problem);
    if (const std::string problem = DescribeLoadProblem(palette, kPaletteBytes, TrailingBytes::kReported); !problem.empty())
        WarnAsset(palettePath, problem);
    LoadTextureFromMemory(raw.bytes.data(), raw.bytes.size(), palette.bytes.data(),
                          palette.bytes.size(), divisor, index);
}

void LoadDefaultTextures()
{
    LoadTexture("\\My Documents\\Data\\floor.raw", "\\My Documents\\Data\\floor.pal", 120, 0);
    // A ramp reaches its entry's own colour at level divisor, so the wall's colours reach full
    // value at level 80, sooner than the floor's at 120.
    LoadTexture("\\My Documents\\Data\\wall.raw", "\\My Documents\\Data\\wall.pal", 80, 1);
}
