// The remaster's colours: 24-bit, from fractional light levels, with the
// texture filtered in colour. The shade table's ramps (an entry's colour at
// each of 256 levels, in RGB565) are read back as the straight lines they
// were built as, so a level between two table rows has a colour of its own
// and no 5-6-5 step shows; the texture's palette indices become colours
// before they are filtered, never after, and a mip chain of those colours
// serves a floor that recedes to a few pixels per texel and less.
#pragma once

#include <cstdint>
#include <memory>

#include "math/fixed.h"

// Light levels carry this many fraction bits in the remaster's points and
// fills; a level is clamped to 0 .. 255 (the exact mode's 255 + 1 runs on
// into the next entry's ramp, a colour that belongs to no surface).
constexpr int kLevelFraction = 10;
constexpr int32_t kMaxLevel = 255 << kLevelFraction;

// An untextured colour is looked up per quarter level: half a unit of the
// brightest channel at most, finer than 8 bits show.
constexpr int kQuarterShift = kLevelFraction - 2;
constexpr int kQuartersPerEntry = 256 * 4;

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A colour's blue, green and red channels (and an unused lane), in the
// order 0x00RRGGBB keeps them in memory.
using Float4 = float __attribute__((vector_size(16)));

// A ramp's channels per light level (0 .. 255 at the level where each saturates).
struct RampColour {
    float red = 0, green = 0, blue = 0;
};

// Entry `entry` of a 65536-entry RGB565 shade table as a straight ramp: each
// channel's slope from the last level at which it steps up to a new value,
// whose lower bound it then just reached.
RampColour RecoverRamp(const uint16_t* table, int entry);

inline Float4 Splat(float x) { return Float4{x, x, x, x}; }

inline Float4 ToFloat4(const RampColour& c) { return Float4{c.blue, c.green, c.red, 0}; }

// 0x00RRGGBB of channels in 0 .. 255 (clamped, rounded to nearest).
inline uint32_t PackColour(Float4 c)
{
#if defined(__SSE2__)
    // Fast: the saturating packs clamp for free, a pixel is four instructions.
    __m128i i = _mm_cvtps_epi32(reinterpret_cast<__m128>(c));
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(i));
#else
    using Int4 = int32_t __attribute__((vector_size(16)));
    // The same pixels as the packs above (the page has no SSE): NaN and
    // below 0 to 0, above 255 to 255, halves rounded to even (adding and
    // taking away 2^23 in float rounds so) where +0.5 would round them up.
    c = c >= Splat(0.0f) ? c : Splat(0.0f);
    c = c <= Splat(255.0f) ? c : Splat(255.0f);
    c = (c + Splat(8388608.0f)) - Splat(8388608.0f);
    const Int4 i = __builtin_convertvector(c, Int4);
    return static_cast<uint32_t>(i[2] << 16 | i[1] << 8 | i[0]);
#endif
}

// PackColour of two colours into out[0] and out[1].
inline void PackColours(uint32_t* out, Float4 a, Float4 b)
{
#if defined(__SSE2__)
    const __m128i i = _mm_packs_epi32(_mm_cvtps_epi32(reinterpret_cast<__m128>(a)), _mm_cvtps_epi32(reinterpret_cast<__m128>(b)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(i, i));
#else
    out[0] = PackColour(a);
    out[1] = PackColour(b);
#endif
}

// One shade table's and texture's colours, rebuilt only when either changes.
class RemasterPalette {
public:
    RemasterPalette();

    void Use(const uint16_t* table, const uint8_t* texture);

    // Entry's colours, one per quarter level: index level >> kQuarterShift.
    const uint32_t* EntryColours(int entry) const { return quarterColours.get() + entry * kQuartersPerEntry; }
    uint32_t Shade(int entry, int32_t level) const { return EntryColours(entry)[level >> kQuarterShift]; }

    // The texture's colour per light level at (u, v) in 16.16 texels
    // (wrapping), bilinear between texel centres, and between mip levels
    // where lod (log2 of texels per pixel) is above 0.
    Float4 TextureRamp(Fixed u, Fixed v, float lod) const;
    uint32_t Textured(Fixed u, Fixed v, float lod, int32_t level) const
    {
        return PackColour(TextureRamp(u, v, lod) * (static_cast<float>(level) * (1.0f / (1 << kLevelFraction))));
    }

    // A run of pixels along a row of a block: each pixel's coordinates,
    // level and lod step on from the one before.
    struct Span {
        Fixed u, v, du, dv;
        int32_t level, dLevel;
        float lod, dLod;
    };
    void FillTextured(uint32_t* out, int count, Span span) const;
    // FillTextured pixel by pixel, each its own TextureRamp; the wide fill
    // gives the same pixels two at a time where the processor has AVX2.
    void FillMinifiedNarrow(uint32_t* out, int count, Span span) const;
    void FillMinifiedWide(uint32_t* out, int count, Span span) const;
    // FillTextured where no pixel needs a mip level (lod <= 0 all along):
    // FillMagnifiedWide where the processor has it, else FillMagnifiedNarrow.
    void FillMagnified(uint32_t* out, int count, const Span& s) const;
    void FillMagnifiedNarrow(uint32_t* out, int count, const Span& s) const;
    // The same pixels as the narrow fill, the same operations in the same
    // order (no fused multiply-add), two pixels to a 256-bit register. Only
    // where WideFillAvailable().
    void FillMagnifiedWide(uint32_t* out, int count, const Span& s) const;
    // FillMagnified of rows of a block: row j from spans[j], at out + j * pitch.
    void FillMagnifiedRows(uint32_t* out, int pitch, int rows, int count, const Span* spans) const
    {
        if (wideFill) {
            FillMagnifiedRowsWide(out, pitch, rows, count, spans);
            return;
        }
        for (int j = 0; j < rows; ++j, out += pitch)
            FillMagnifiedNarrow(out, count, spans[j]);
    }
    void FillMagnifiedRowsWide(uint32_t* out, int pitch, int rows, int count, const Span* spans) const;
    static bool WideFillAvailable();

    // An untextured run: pixel i is colours[(level + i * dLevel) >> kQuarterShift]
    // (colours from EntryColours, every index inside it). The wide fill
    // looks up eight at once.
    void FillShaded(uint32_t* out, int count, const uint32_t* colours, int32_t level, int32_t dLevel) const
    {
        if (wideFill)
            FillShadedWide(out, count, colours, level, dLevel);
        else
            FillShadedNarrow(out, count, colours, level, dLevel);
    }
    static void FillShadedNarrow(uint32_t* out, int count, const uint32_t* colours, int32_t level, int32_t dLevel)
    {
        for (int i = 0; i < count; ++i, level += dLevel)
            out[i] = colours[level >> kQuarterShift];
    }
    static void FillShadedWide(uint32_t* out, int count, const uint32_t* colours, int32_t level, int32_t dLevel);

    static constexpr int kTextureSize = 64;
    static constexpr int kMipLevels = 7;  // 64 x 64 down to 1 x 1

private:
    [[gnu::always_inline]] Float4 Bilinear(int mip, Fixed u, Fixed v) const;
    [[gnu::always_inline]] Float4 BetweenMips(int mip, Fixed u, Fixed v, float blend) const;
    // The bilinear surface over one cell of the full texture (between the
    // centres of texels (x, y) and (x + 1, y + 1)) as a polynomial in the
    // coordinates' raw 16-bit fractions: base + across fx + down fy + twist
    // fx fy. The fill's most common lookup is then one aligned 64-byte read
    // and six vector operations, with no neighbour indices to wrap.
    struct Patch {
        Float4 base, across, down, twist;
    };
    // A texel of a mip level with its neighbours right, below and both
    // (wrapped): a minified lookup reads one aligned 64-byte quad, where
    // four texels' wrapped indices cost more than the filter's arithmetic.
    struct Quad {
        Float4 c00, c10, c01, c11;
        // Bilinear between the four, fx and fy the fractions towards c10 and c01.
        Float4 Filter(float fx, float fy) const
        {
            const Float4 top = c00 + (c10 - c00) * fx;
            const Float4 bottom = c01 + (c11 - c01) * fx;
            return top + (bottom - top) * fy;
        }
    };

    std::unique_ptr<uint32_t[]> quarterColours;  // 256 entries x 1024 quarter levels
    std::unique_ptr<Float4[]> mips;              // each level's texels, row by row, after the one before
    std::unique_ptr<Patch[]> patches;            // kTextureSize x kTextureSize cells of the full texture
    std::unique_ptr<Quad[]> quads;               // each level's texels as quads, at mipOffset
    int mipOffset[kMipLevels + 1] = {};  // and the end of the last level
    RampColour ramps[256];
    const uint16_t* table = nullptr;
    const uint8_t* texture = nullptr;
    const bool wideFill = WideFillAvailable();
};

// Inline: the fills call these once a pixel.
inline Float4 RemasterPalette::Bilinear(int mip, Fixed u, Fixed v) const
{
    const int mask = (kTextureSize >> mip) - 1;
    // Texel centres sit at half-texel coordinates; shifting right by the
    // level keeps the wrap, as every level's size divides the coordinates'.
    const int32_t su = (u >> mip) - 0x8000;
    const int32_t sv = (v >> mip) - 0x8000;
    const int x0 = (su >> 16) & mask, y0 = (sv >> 16) & mask;
    const Quad& q = quads[mipOffset[mip] + (y0 << (kMipLevels - 1 - mip)) + x0];
    return q.Filter(static_cast<float>(su & 0xFFFF) * (1.0f / 65536), static_cast<float>(sv & 0xFFFF) * (1.0f / 65536));
}

inline Float4 RemasterPalette::TextureRamp(Fixed u, Fixed v, float lod) const
{
    // Magnified (most of a near floor): the full texture alone.
    if (!(lod > 0))
        return Bilinear(0, u, v);
    if (lod >= kMipLevels - 1)
        return mips[mipOffset[kMipLevels - 1]];
    const int mip = static_cast<int>(lod);
    const float blend = lod - static_cast<float>(mip);
    return BetweenMips(mip, u, v, blend);
}

// Bilinear(mip, u, v) blended towards Bilinear(mip + 1, u, v), the two
// levels' coordinates, fractions and quad indices worked out side by side
// in one vector each (the same values as two Bilinear calls, fewer steps).
inline Float4 RemasterPalette::BetweenMips(int mip, Fixed u, Fixed v, float blend) const
{
    using Int4 = int32_t __attribute__((vector_size(16)));
    // u and v at this level and at the next: a shift right by one more.
    const Int4 here = Int4{u, v, u, v} >> mip;
    const Int4 at = __builtin_shufflevector(here, here >> 1, 0, 1, 6, 7) - 0x8000;
    const Float4 f = __builtin_convertvector(at & 0xFFFF, Float4) * (1.0f / 65536);
    const int mask = (kTextureSize >> mip) - 1;
    const Int4 cell = (at >> 16) & Int4{mask, mask, mask >> 1, mask >> 1};
    // Each level's row start: y times its size, the next level's size
    // being half this one's.
    Int4 rows = cell << (kMipLevels - 2 - mip);
    rows += rows & Int4{0, -1, 0, 0};
    const Int4 index = cell + __builtin_shufflevector(rows, rows, 1, 1, 3, 3) + Int4{mipOffset[mip], 0, mipOffset[mip + 1], 0};
    const Float4 fine = quads[index[0]].Filter(f[0], f[1]);
    return fine + (quads[index[2]].Filter(f[2], f[3]) - fine) * blend;
}

inline void RemasterPalette::FillMagnified(uint32_t* out, int count, const Span& s) const
{
    if (wideFill)
        FillMagnifiedWide(out, count, s);
    else
        FillMagnifiedNarrow(out, count, s);
}

inline void RemasterPalette::FillMagnifiedNarrow(uint32_t* out, int count, const Span& s) const
{
    using Int4 = int32_t __attribute__((vector_size(16)));
    constexpr float kLevelUnit = 1.0f / (1 << kLevelFraction);
    static_assert(sizeof(Patch) == 64 && kTextureSize == 64, "the offsets below are cell * 64 bytes");
    const char* cells = reinterpret_cast<const char*>(patches.get());
    const auto colour = [](const Patch& p, Float4 fx, Float4 fy, Float4 level) {
        return (p.base + p.across * fx + (p.down + p.twist * fx) * fy) * level;
    };
    // Two pixels a step: the coordinates of both in one vector, for all four
    // fractions in one conversion, both cells' byte offsets in a handful of
    // vector operations (cell (x, y) = u's and v's whole parts, each wrapped
    // to 0 .. 63, is at (64 y + x) * 64 bytes), and both colours packed and
    // stored together.
    const int32_t su = s.u - 0x8000, sv = s.v - 0x8000;
    Int4 uv = {su, sv, su + s.du, sv + s.dv};
    const Int4 step = {2 * s.du, 2 * s.dv, 2 * s.du, 2 * s.dv};
    const auto offsets = [](Int4 at) {
        const Int4 parts = ((at >> 10) & Int4{0xFC0, 0, 0xFC0, 0}) | ((at >> 4) & Int4{0, 0x3F000, 0, 0x3F000});
        return parts + __builtin_shufflevector(parts, parts, 1, 0, 3, 2);
    };
    const Float4 dLevel = Splat(static_cast<float>(s.dLevel) * kLevelUnit);
    Float4 level = Splat(static_cast<float>(s.level) * kLevelUnit);
    Float4 nextLevel = level + dLevel;
    const Float4 dLevel2 = dLevel + dLevel;
    int i = 0;
    for (; i + 1 < count; i += 2, uv += step, level += dLevel2, nextLevel += dLevel2) {
        const Float4 f = __builtin_convertvector(uv & 0xFFFF, Float4);
        const Int4 at = offsets(uv);
        const Float4 first = colour(*reinterpret_cast<const Patch*>(cells + at[0]), __builtin_shufflevector(f, f, 0, 0, 0, 0),
                                    __builtin_shufflevector(f, f, 1, 1, 1, 1), level);
        const Float4 second = colour(*reinterpret_cast<const Patch*>(cells + at[2]), __builtin_shufflevector(f, f, 2, 2, 2, 2),
                                     __builtin_shufflevector(f, f, 3, 3, 3, 3), nextLevel);
        PackColours(out + i, first, second);
    }
    if (i < count) {
        const Float4 f = __builtin_convertvector(uv & 0xFFFF, Float4);
        out[i] = PackColour(colour(*reinterpret_cast<const Patch*>(cells + offsets(uv)[0]),
                                   __builtin_shufflevector(f, f, 0, 0, 0, 0), __builtin_shufflevector(f, f, 1, 1, 1, 1), level));
    }
}

inline void RemasterPalette::FillTextured(uint32_t* out, int count, Span s) const
{
    // Magnified all along (a near floor, most of the textured pixels): no
    // mip level to choose.
    if (!(s.lod > 0) && !(s.lod + s.dLod * static_cast<float>(count - 1) > 0)) {
        FillMagnified(out, count, s);
        return;
    }
    if (wideFill)
        FillMinifiedWide(out, count, s);
    else
        FillMinifiedNarrow(out, count, s);
}

inline void RemasterPalette::FillMinifiedNarrow(uint32_t* out, int count, Span s) const
{
    constexpr float kLevelUnit = 1.0f / (1 << kLevelFraction);
    for (int i = 0; i < count; ++i, s.u += s.du, s.v += s.dv, s.level += s.dLevel, s.lod += s.dLod)
        out[i] = PackColour(TextureRamp(s.u, s.v, s.lod) * (static_cast<float>(s.level) * kLevelUnit));
}
