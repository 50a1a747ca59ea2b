#include "render/fill.h"

#include <bit>
#include <cstddef>

#include "state/render_state.h"

namespace {

constexpr int kFraction = 10;       // fraction bits of interpolated shade values and levels
constexpr int kTextureRowShift = 6; // 64 texels per texture row
constexpr int kShadeRowShift = 8;   // 256 levels per shade-table row
constexpr int kLevelMask = 255;

} // namespace

namespace {

// The general fillers, for any level; the renderer's own 4 x 4 blocks take
// the lane versions further down. Kept out of line, so that the 4 x 4 path
// does not pay for the registers these loops save and restore.
[[gnu::noinline]] void FillShaded(int level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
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

[[gnu::noinline]] void FillTextured(int level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest, const uint16_t* table)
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

constexpr int kCoarseLevel = 2;

// One lane per row of a 4 x 4 block.
using RowLanes = int32_t __attribute__((vector_size(16)));
using URowLanes = uint32_t __attribute__((vector_size(16)));
using HalfLanes = uint16_t __attribute__((vector_size(16)));
constexpr int kLowHalf = std::endian::native == std::endian::little ? 0 : 1;  // of a lane's two halves

// Lane r: the value on a block edge at row r, stepped down from the top
// corner r times.
URowLanes RowsDown(uint32_t top, uint32_t bottom)
{
    const auto step = static_cast<uint32_t>(static_cast<int32_t>(bottom - top) >> kCoarseLevel);
    const uint32_t second = top + step, third = second + step;
    return URowLanes{top, second, third, third + step};
}

// Each row's step from its left to its right edge value, rounded down.
URowLanes StepsAcross(URowLanes left, URowLanes right)
{
    return reinterpret_cast<URowLanes>(reinterpret_cast<RowLanes>(right - left) >> kCoarseLevel);
}

URowLanes ArithmeticShiftRight(URowLanes x, int bits)
{
    return reinterpret_cast<URowLanes>(reinterpret_cast<RowLanes>(x) >> bits);
}

// Lane q of rows[r] becomes lane r of out[q], for the first three lanes.
void Transpose(const URowLanes (&rows)[4], URowLanes (&out)[3])
{
    const URowLanes low01 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const URowLanes low23 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const URowLanes high01 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const URowLanes high23 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
}

// The renderer's own 4 x 4 blocks: the same steps as FillShaded and
// FillTextured, but each row's values sit in one lane, so one vector add
// advances all four rows a column and one shift gives four table indices.
// The indices fit in 16 bits, so each lane is read as its low half: one
// instruction per value instead of a shuffle and a move. Only the table (and
// texel) loads stay per pixel. The row loops are unrolled on purpose: with a
// constant lane each value is one extract, where a counted loop has the
// compiler store the vectors and reload single lanes (the web build did).
void FillShadedCoarse(int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
{
    const auto value = [](int corner) { return static_cast<uint32_t>(corner) << kFraction; };
    const URowLanes left = RowsDown(value(tl), value(bl));
    const URowLanes step = StepsAcross(left, RowsDown(value(tr), value(br)));
    URowLanes s = left;
    for (int i = 0; i < 4; ++i) {
        const auto index = reinterpret_cast<HalfLanes>(ArithmeticShiftRight(s, kFraction));
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) dest[r * kFrameWidth + i] = table[index[2 * r + kLowHalf]];
        s += step;
    }
}

void FillTexturedCoarse(int gTL, int gTR, int gBR, int gBL, uint16_t* dest, const uint16_t* table)
{
    const uint8_t* texture = activeTexture;
    // A corner's u, v and shade in lanes 0 to 2, so the walk down both edges
    // runs on all three at once; a transpose then gives one lane per row.
    const auto corner = [](int g) {
        return URowLanes{static_cast<uint32_t>(uGrid[g]), static_cast<uint32_t>(vGrid[g]),
                         static_cast<uint32_t>(shadeGrid[g] & kLevelMask) << kFraction, 0};
    };
    const URowLanes tl = corner(gTL), tr = corner(gTR);
    const URowLanes leftStep = ArithmeticShiftRight(corner(gBL) - tl, kCoarseLevel);
    const URowLanes rightStep = ArithmeticShiftRight(corner(gBR) - tr, kCoarseLevel);
    // Row r's left edge values and its right edge values minus those, which
    // wrap to the same bits as the two edges walked apart.
    URowLanes left[4] = {tl}, width[4] = {tr - tl};
    for (int r = 1; r < 4; ++r) {
        left[r] = left[r - 1] + leftStep;
        width[r] = width[r - 1] + (rightStep - leftStep);
    }
    URowLanes start[3], span[3];
    Transpose(left, start);
    Transpose(width, span);

    const URowLanes du = ArithmeticShiftRight(span[0], kCoarseLevel) << kTexelBitsShift;
    const URowLanes dv = ArithmeticShiftRight(span[1], kCoarseLevel) << kTexelBitsShift;
    const URowLanes ds = ArithmeticShiftRight(span[2], kCoarseLevel);
    URowLanes u = start[0] << kTexelBitsShift;
    URowLanes v = start[1] << kTexelBitsShift;
    URowLanes s = start[2];
    for (int i = 0; i < 4; ++i) {
        const URowLanes texel = ((v >> kTexelTopShift) << kTextureRowShift) | (u >> kTexelTopShift);
        const auto texels = reinterpret_cast<HalfLanes>(texel);
        const auto levels = reinterpret_cast<HalfLanes>(ArithmeticShiftRight(s, kFraction));
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) {
            const size_t row = size_t{texture[texels[2 * r + kLowHalf]]} << kShadeRowShift;
            dest[r * kFrameWidth + i] = table[row + levels[2 * r + kLowHalf]];
        }
        u += du;
        v += dv;
        s += ds;
    }
}

} // namespace

void FillShadedBlock(int level, int tl, int tr, int br, int bl, uint16_t* dest, const uint16_t* table)
{
    if (level == kCoarseLevel)
        FillShadedCoarse(tl, tr, br, bl, dest, table);
    else
        FillShaded(level, tl, tr, br, bl, dest, table);
}

void FillTexturedBlock(int level, int gTL, int gTR, int gBR, int gBL, uint16_t* dest,
                       const uint16_t* table)
{
    if (level == kCoarseLevel)
        FillTexturedCoarse(gTL, gTR, gBR, gBL, dest, table);
    else
        FillTextured(level, gTL, gTR, gBR, gBL, dest, table);
}
