#include "remaster/remaster_colour.h"

#include <algorithm>

namespace {

constexpr int kTexels = RemasterPalette::kTextureSize * RemasterPalette::kTextureSize;

// Lower bound of each channel's 8-bit range for an RGB565 value.
void ChannelFloors(uint16_t colour, int (&out)[3])
{
    out[0] = (colour >> 11) << 3;
    out[1] = ((colour >> 5) & 63) << 2;
    out[2] = (colour & 31) << 3;
}

} // namespace

RampColour RecoverRamp(const uint16_t* table, int entry)
{
    const uint16_t* ramp = table + entry * 256;
    // A ramp c * level / d truncated first reaches a new RGB565 value where
    // c * level / d crosses its lower bound, somewhere in the level before
    // it: the middle of that level gives the slope, the last step the closest.
    float slope[3] = {0, 0, 0};
    int before[3];
    ChannelFloors(ramp[0], before);
    for (int level = 1; level < 256; ++level) {
        int now[3];
        ChannelFloors(ramp[level], now);
        for (int c = 0; c < 3; ++c) {
            if (now[c] > before[c])
                slope[c] = static_cast<float>(now[c]) / (static_cast<float>(level) - 0.5f);
            before[c] = now[c];
        }
    }
    return {slope[0], slope[1], slope[2]};
}

RemasterPalette::RemasterPalette()
    : quarterColours(new uint32_t[256 * kQuartersPerEntry]), mips(new Float4[kTexels * 4 / 3 + 1]),
      patches(new Patch[kTexels]), quads(new Quad[kTexels * 4 / 3 + 1])
{
    for (int m = 0; m < kMipLevels; ++m)
        mipOffset[m + 1] = mipOffset[m] + (kTextureSize >> m) * (kTextureSize >> m);
}

void RemasterPalette::Use(const uint16_t* newTable, const uint8_t* newTexture)
{
    if (newTable != table) {
        table = newTable;
        for (int e = 0; e < 256; ++e) {
            const RampColour r = table ? RecoverRamp(table, e) : RampColour{};
            ramps[e] = r;
            const Float4 slope = ToFloat4(r);
            uint32_t* out = quarterColours.get() + e * kQuartersPerEntry;
            // Each quarter's colour at its middle, so that rounding down the
            // level to a quarter is no darker on average.
            for (int q = 0; q < kQuartersPerEntry; ++q)
                out[q] = PackColour(slope * ((static_cast<float>(q) + 0.5f) * 0.25f));
        }
        texture = nullptr;  // its colours come from the ramps
    }
    if (newTexture == texture)
        return;
    texture = newTexture;
    Float4* level0 = mips.get();
    for (int i = 0; i < kTexels; ++i) {
        level0[i] = ToFloat4(ramps[texture ? texture[i] : 0]);
    }
    // Each level the mean of four texels of the one above: the colours
    // average as light does, which the palette indices would not.
    for (int m = 1; m < kMipLevels; ++m) {
        const int size = kTextureSize >> m;
        const Float4* above = mips.get() + mipOffset[m - 1];
        Float4* out = mips.get() + mipOffset[m];
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Float4* a = above + (2 * y) * (2 * size) + 2 * x;
                out[y * size + x] = (a[0] + a[1] + a[2 * size] + a[2 * size + 1]) * 0.25f;
            }
    }
    for (int m = 0; m < kMipLevels; ++m) {
        const int size = kTextureSize >> m;
        const Float4* texels = mips.get() + mipOffset[m];
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int x1 = (x + 1) % size, y1 = (y + 1) % size;
                quads[mipOffset[m] + y * size + x] = {texels[y * size + x], texels[y * size + x1],
                                                      texels[y1 * size + x], texels[y1 * size + x1]};
            }
    }
    // The full texture's patches from its quads: the same four texels.
    constexpr float kFraction = 1.0f / 65536;
    for (int i = 0; i < kTexels; ++i) {
        const Quad& q = quads[i];
        Patch& p = patches[i];
        p.base = q.c00;
        p.across = (q.c10 - q.c00) * kFraction;
        p.down = (q.c01 - q.c00) * kFraction;
        p.twist = (q.c11 - q.c01 - q.c10 + q.c00) * (kFraction * kFraction);
    }
}

