// The overlay loader on any bytes: the image is always whole and its pixels
// come only from the data.
#include <cstddef>
#include <cstdint>

#include "assets/logo_image.h"
#include "assets/tga_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescribeTgaMismatch(data, size, kLogoWidth, kLogoHeight, true);
    LoadLogoImageFromMemory(0, data, size);
    // Beyond what the data reaches the image must be transparent.
    const size_t reached = size > kTgaHeaderBytes ? (size - kTgaHeaderBytes + 1) / 2 : 0;
    for (size_t i = reached; i < static_cast<size_t>(kLogoPixels); ++i)
        if (logoImages[0][i] != 0)
            __builtin_trap();
    return 0;
}
