// The texture converter's input on any bytes: a conversion either fails
// with a reason or gives a map whose every index points at a kept colour.
#include <cstddef>
#include <cstdint>

#include "assets/texture_converter.h"
#include "assets/tga_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescribeTgaMismatch(data, size, kTextureSize, kTextureSize, false);
    TextureConversion conversion;
    const std::string error = ConvertTgaBytes(data, size, conversion);
    if (!error.empty())
        return 0;
    const int kept = conversion.colourCount < kPaletteEntries ? conversion.colourCount : kPaletteEntries;
    for (uint8_t index : MapFileBytes(conversion))
        if (index >= kept)
            __builtin_trap();
    if (PaletteFileBytes(conversion).size() != kPaletteBytes)
        __builtin_trap();
    return 0;
}
