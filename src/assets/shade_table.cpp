#include "assets/shade_table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "state/render_state.h"

void BuildShadeRamp(int table, int entry, int divisor, int red, int green, int blue)
{
    assert(table >= 0 && table < 8 && shadeTables[table] != nullptr);
    assert(entry >= 0 && entry < 256 && divisor > 0);
    const float d = static_cast<float>(divisor);
    const float r = static_cast<float>(red);
    const float g = static_cast<float>(green);
    const float b = static_cast<float>(blue);
    uint16_t* ramp = shadeTables[table] + entry * kShadeLevels;
    for (int level = 0; level < kShadeLevels; ++level) {
        // The factor is rounded to float before the products, which are then
        // truncated: that order decides the last unit of some channels.
        const float factor = static_cast<float>(level) / d;
        const int rr = std::clamp(static_cast<int>(r * factor), 0, 255);
        const int gg = std::clamp(static_cast<int>(g * factor), 0, 255);
        const int bb = std::clamp(static_cast<int>(b * factor), 0, 255);
        ramp[level] = static_cast<uint16_t>(((rr >> 3) << 11) | ((gg >> 2) << 5) | (bb >> 3));
    }
}

void BuildFixedShadeEntries()
{
    constexpr int kDivisor = 130;  // each shows its own colour at this level
    BuildShadeRamp(0, kPeachEntry, kDivisor, 250, 170, 130);
    BuildShadeRamp(0, kPaleGoldEntry, kDivisor, 250, 230, 130);
    BuildShadeRamp(1, kPeriwinkleEntry, kDivisor, 130, 150, 250);
}
