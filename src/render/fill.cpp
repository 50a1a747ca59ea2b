#include "render/fill.h"

#include <type_traits>

#include "render/render_state.h"

namespace {

constexpr int kFraction = 10;       // fraction bits of interpolated shade values and levels
constexpr int kTextureRowShift = 6; // 64 texels per texture row
constexpr int kShadeRowShift = 8;   // 256 levels per shade-table row
constexpr int kLevelMask = 255;

} // namespace

namespace {

// Level is an int or a std::integral_constant: the renderer's 4 x 4 blocks get
// an instance with the size known at compile time, whose loops unroll and
// whose shifts become constants; any other level takes the general one.
template <typename Level>
void FillShaded(Level level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
{
    const int n = 1 << level;
    int left = tl << kFraction;
    int right = tr << kFraction;
    const int leftStep = ((bl - tl) << kFraction) >> level;
    const int rightStep = ((br - tr) << kFraction) >> level;
    for (int row = 0; row < n; ++row) {
        // 64-bit: the index needs no widening per pixel; the values stay
        // far inside 32 bits, so nothing differs from int arithmetic.
        const int64_t step = (right - left) >> level;
        int64_t acc = left;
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

// Only bits 16..21 of u and v pick a texel and no carry runs downward, so u
// and v shifted left by 10 (wrapping) step exactly alike and give the column
// and row as their top six bits, without a mask.
constexpr int kTexelBitsShift = 10;
constexpr int kTexelTopShift = 32 - 6;

template <typename Level>
void FillTextured(Level level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest, const uint16_t* table)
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
        const int64_t ds = (sR - sL) >> level;  // 64-bit as in FillShaded
        const uint32_t du = static_cast<uint32_t>((uR - uL) >> level) << kTexelBitsShift;
        const uint32_t dv = static_cast<uint32_t>((vR - vL) >> level) << kTexelBitsShift;
        int64_t s = sL;
        uint32_t u = static_cast<uint32_t>(uL) << kTexelBitsShift;
        uint32_t v = static_cast<uint32_t>(vL) << kTexelBitsShift;
        // Fast: adds, shifts and two loads per pixel; no perspective
        // correction, the steps are fixed per row.
        for (int i = 0; i < n; ++i) {
            const unsigned texel = texture[((v >> kTexelTopShift) << kTextureRowShift) | (u >> kTexelTopShift)];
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

using CoarseLevel = std::integral_constant<int, 2>;

} // namespace

void FillShadedBlock(int level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
{
    if (level == CoarseLevel::value)
        FillShaded(CoarseLevel{}, tl, tr, br, bl, dest, table);
    else
        FillShaded(level, tl, tr, br, bl, dest, table);
}

void FillTexturedBlock(int level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest,
                       const uint16_t* table)
{
    if (level == CoarseLevel::value)
        FillTextured(CoarseLevel{}, gTL, gTR, gBR, gBL, dest, table);
    else
        FillTextured(level, gTL, gTR, gBR, gBL, dest, table);
}
