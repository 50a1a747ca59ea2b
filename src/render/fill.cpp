#include "render/fill.h"

#include "render/render_state.h"

namespace {

constexpr int kFraction = 10;       // fraction bits of interpolated shade values and levels
constexpr int kTexelMask = 63;      // the texture repeats every 64 texels
constexpr int kTextureRowShift = 6; // 64 texels per texture row
constexpr int kShadeRowShift = 8;   // 256 levels per shade-table row
constexpr int kLevelMask = 255;

} // namespace

void FillShadedBlock(int level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
{
    const int n = 1 << level;
    int left = tl << kFraction;
    int right = tr << kFraction;
    const int leftStep = ((bl - tl) << kFraction) >> level;
    const int rightStep = ((br - tr) << kFraction) >> level;
    for (int row = 0; row < n; ++row) {
        const int step = (right - left) >> level;
        int acc = left;
        // Fast: one add, one shift and one load per pixel; the step is fixed per row.
        for (int i = 0; i < n; ++i) {
            dest[i] = table[acc >> kFraction];
            acc += step;
        }
        left += leftStep;
        right += rightStep;
        dest += kFrameWidth;
    }
}

void FillTexturedBlock(int level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest,
                       const uint16_t* table)
{
    const int n = 1 << level;
    const uint8_t* texture = activeTexture;
    const int sTL = (shadeGrid[gTL] & kLevelMask) << kFraction;
    const int sTR = (shadeGrid[gTR] & kLevelMask) << kFraction;
    const int sBR = (shadeGrid[gBR] & kLevelMask) << kFraction;
    const int sBL = (shadeGrid[gBL] & kLevelMask) << kFraction;

    int sL = sTL, uL = uGrid[gTL], vL = vGrid[gTL];
    int sR = sTR, uR = uGrid[gTR], vR = vGrid[gTR];
    const int sLStep = (sBL - sTL) >> level;
    const int uLStep = (uGrid[gBL] - uL) >> level;
    const int vLStep = (vGrid[gBL] - vL) >> level;
    const int sRStep = (sBR - sTR) >> level;
    const int uRStep = (uGrid[gBR] - uR) >> level;
    const int vRStep = (vGrid[gBR] - vR) >> level;

    for (int row = 0; row < n; ++row) {
        const int ds = (sR - sL) >> level;
        const int du = (uR - uL) >> level;
        const int dv = (vR - vL) >> level;
        int s = sL, u = uL, v = vL;
        // Fast: three adds, shifts and masks, two loads per pixel; no
        // perspective correction, the steps are fixed per row.
        for (int i = 0; i < n; ++i) {
            const int texel = texture[(((v >> 16) & kTexelMask) << kTextureRowShift) | ((u >> 16) & kTexelMask)];
            dest[i] = table[(texel << kShadeRowShift) + (s >> kFraction)];
            s += ds;
            u += du;
            v += dv;
        }
        sL += sLStep;
        uL += uLStep;
        vL += vLStep;
        sR += sRStep;
        uR += uRStep;
        vR += vRStep;
        dest += kFrameWidth;
    }
}

int TexelIndex(int g)
{
    return (((vGrid[g] >> 16) & kTexelMask) << kTextureRowShift) | ((uGrid[g] >> 16) & kTexelMask);
}
