// The texture and palette loader on any bytes. The first two bytes say how
// many of the rest belong to the map; the remainder is the palette, so maps
// and palettes of every length meet.
#include <cstddef>
#include <cstdint>

#include "assets/texture.h"
#include "state/render_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t rest = size - 2;
    const size_t rawSize = (data[0] | data[1] << 8) % (rest + 1);
    const uint8_t* raw = data + 2;
    LoadTextureFromMemory(raw, rawSize, raw + rawSize, rest - rawSize, 1 + data[0] % 200, 0);
    // Level 0 is black whatever the palette says.
    for (int entry = 0; entry < kPaletteEntries; ++entry)
        if (shadeTables[0][entry * 256] != 0)
            __builtin_trap();
    return 0;
}
