// The texture fills (magnified and minified) and the untextured fill in
// 256-bit registers, for processors that have them: the program is built for the x86-64
// baseline, so this file alone is built for AVX2 and chosen at run time.
// Every operation is the narrow fill's, lane for lane and in its order, and
// fused multiply-add is not enabled, so the pixels are the narrow fills' to
// the bit (the page and other processors have the narrow fills alone). Not
// on Windows: GCC there does not align the stack for a 256-bit register it
// spills.
#include "remaster/remaster_colour.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>

bool RemasterPalette::WideFillAvailable() { return __builtin_cpu_supports("avx2"); }

// The whole function, its lambdas included, for AVX2 (and not FMA).
#pragma GCC push_options
#pragma GCC target("avx2")

void RemasterPalette::FillMagnifiedWide(uint32_t* out, int count, const Span& s) const
{
    FillMagnifiedRowsWide(out, 0, 1, count, &s);
}

// The constants are set up once for all the rows.
void RemasterPalette::FillMagnifiedRowsWide(uint32_t* rowOut, int pitch, int rows, int count, const Span* spans) const
{
    constexpr float kLevelUnit = 1.0f / (1 << kLevelFraction);
    const char* cells = reinterpret_cast<const char*>(patches.get());
    const __m128i lowBits = _mm_set1_epi32(0xFFFF);
    const __m128i columnMask = _mm_setr_epi32(0xFC0, 0, 0xFC0, 0);
    const __m128i rowMask = _mm_setr_epi32(0, 0x3F000, 0, 0x3F000);
    // Lane by lane: the first pixel's fraction of u, then of v, in the low
    // half; the second pixel's in the high half.
    const __m256i pickU = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pickV = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const auto offsets = [&](__m128i at) {
        const __m128i parts = _mm_or_si128(_mm_and_si128(_mm_srai_epi32(at, 10), columnMask),
                                           _mm_and_si128(_mm_srai_epi32(at, 4), rowMask));
        return _mm_add_epi32(parts, _mm_shuffle_epi32(parts, _MM_SHUFFLE(2, 3, 0, 1)));
    };
    // One field of the first pixel's patch and of the second's.
    const auto pair = [cells](int a, int b, int field) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(reinterpret_cast<const float*>(cells + a + field))),
                                    _mm_load_ps(reinterpret_cast<const float*>(cells + b + field)), 1);
    };
    for (int j = 0; j < rows; ++j, rowOut += pitch) {
        const Span& s = spans[j];
        uint32_t* const out = rowOut;
        const int32_t su = s.u - 0x8000, sv = s.v - 0x8000;
        __m128i uv = _mm_setr_epi32(su, sv, su + s.du, sv + s.dv);
        const __m128i step = _mm_setr_epi32(2 * s.du, 2 * s.dv, 2 * s.du, 2 * s.dv);
        const float dLevel = static_cast<float>(s.dLevel) * kLevelUnit;
        const float first = static_cast<float>(s.level) * kLevelUnit;
        __m256 level = _mm256_setr_m128(_mm_set1_ps(first), _mm_set1_ps(first + dLevel));
        const __m256 dLevel2 = _mm256_set1_ps(dLevel + dLevel);
        int i = 0;
        for (; i + 1 < count; i += 2) {
            const __m128 f = _mm_cvtepi32_ps(_mm_and_si128(uv, lowBits));
            const __m128i at = offsets(uv);
            const int a = _mm_cvtsi128_si32(at), b = _mm_extract_epi32(at, 2);
            const __m256 wide = _mm256_castps128_ps256(f);
            const __m256 fx = _mm256_permutevar8x32_ps(wide, pickU);
            const __m256 fy = _mm256_permutevar8x32_ps(wide, pickV);
            // base + across fx + (down + twist fx) fy, times the level.
            const __m256 near = _mm256_add_ps(pair(a, b, 0), _mm256_mul_ps(pair(a, b, 16), fx));
            const __m256 far = _mm256_mul_ps(_mm256_add_ps(pair(a, b, 32), _mm256_mul_ps(pair(a, b, 48), fx)), fy);
            const __m256 colour = _mm256_mul_ps(_mm256_add_ps(near, far), level);
            const __m256i whole = _mm256_cvtps_epi32(colour);
            const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(packed, packed));
            uv = _mm_add_epi32(uv, step);
            level = _mm256_add_ps(level, dLevel2);
        }
        if (i < count) {
            // The narrow fill's last odd pixel, from the same running sums.
            const Float4 f = reinterpret_cast<Float4>(_mm_cvtepi32_ps(_mm_and_si128(uv, lowBits)));
            const Patch& p = *reinterpret_cast<const Patch*>(cells + _mm_cvtsi128_si32(offsets(uv)));
            const Float4 fx = __builtin_shufflevector(f, f, 0, 0, 0, 0), fy = __builtin_shufflevector(f, f, 1, 1, 1, 1);
            const Float4 low = reinterpret_cast<Float4>(_mm256_castps256_ps128(level));
            out[i] = PackColour((p.base + p.across * fx + (p.down + p.twist * fx) * fy) * low);
        }
    }
}

// Two pixels a step, each between its own two mip levels: both pixels'
// coordinates at both levels in one register, shifted lane by lane, for
// the fractions and quad indices of all four lookups at once; the filters
// two pixels to a register. A pair with a pixel outside the mip range (lod
// not above 0, or at the last level) goes pixel by pixel.
void RemasterPalette::FillMinifiedWide(uint32_t* out, int count, Span s) const
{
    constexpr float kLevelUnit = 1.0f / (1 << kLevelFraction);
    static_assert(kMipLevels + 1 == 8, "the levels' offsets fill one register");
    const __m256i levelOffsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mipOffset));
    const __m256i yLanes = _mm256_setr_epi32(0, -1, 0, -1, 0, -1, 0, -1);
    const __m256i pickFineX = _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4);
    const __m256i pickFineY = _mm256_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5);
    const __m256i pickCoarseX = _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6);
    const __m256i pickCoarseY = _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7);
    const Quad* const table = quads.get();
    // One corner of the first pixel's quad and of the second's (a lambda
    // with a capture, so that no out-of-line copy is made for the baseline).
    const auto pair = [&](const Float4& first, const Float4& second) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(reinterpret_cast<__m128>(first)),
                                    reinterpret_cast<__m128>(second), 1);
    };
    const auto filter = [&pair](const Quad& a, const Quad& b, __m256 fx, __m256 fy) {
        const __m256 c00 = pair(a.c00, b.c00), c10 = pair(a.c10, b.c10);
        const __m256 c01 = pair(a.c01, b.c01), c11 = pair(a.c11, b.c11);
        const __m256 top = _mm256_add_ps(c00, _mm256_mul_ps(_mm256_sub_ps(c10, c00), fx));
        const __m256 bottom = _mm256_add_ps(c01, _mm256_mul_ps(_mm256_sub_ps(c11, c01), fx));
        return _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), fy));
    };
    const auto next = [&s]() {
        s.u += s.du;
        s.v += s.dv;
        s.level += s.dLevel;
        s.lod += s.dLod;
    };
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const Span a = s;
        next();
        const Span& b = s;
        const bool between = a.lod > 0 && a.lod < kMipLevels - 1 && b.lod > 0 && b.lod < kMipLevels - 1;
        if (!between) {
            FillMinifiedNarrow(out + i, 2, a);
            next();
            continue;
        }
        const int mipA = static_cast<int>(a.lod), mipB = static_cast<int>(b.lod);
        const __m256i shifts = _mm256_setr_epi32(mipA, mipA, mipA + 1, mipA + 1, mipB, mipB, mipB + 1, mipB + 1);
        const __m256i at = _mm256_sub_epi32(
            _mm256_srav_epi32(_mm256_setr_epi32(a.u, a.v, a.u, a.v, b.u, b.v, b.u, b.v), shifts), _mm256_set1_epi32(0x8000));
        const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(at, _mm256_set1_epi32(0xFFFF))),
                                       _mm256_set1_ps(1.0f / 65536));
        const __m256i masks = _mm256_sub_epi32(_mm256_srlv_epi32(_mm256_set1_epi32(kTextureSize), shifts), _mm256_set1_epi32(1));
        const __m256i cell = _mm256_and_si256(_mm256_srai_epi32(at, 16), masks);
        // y times the level's size (x lanes dropped), added to x, from the level's start.
        const __m256i rows = _mm256_and_si256(
            _mm256_sllv_epi32(cell, _mm256_sub_epi32(_mm256_set1_epi32(kMipLevels - 1), shifts)), yLanes);
        const __m256i index = _mm256_add_epi32(_mm256_add_epi32(cell, _mm256_shuffle_epi32(rows, _MM_SHUFFLE(3, 3, 1, 1))),
                                               _mm256_permutevar8x32_epi32(levelOffsets, shifts));
        const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
        const Quad& fineA = table[_mm_cvtsi128_si32(low)];
        const Quad& coarseA = table[_mm_extract_epi32(low, 2)];
        const Quad& fineB = table[_mm_cvtsi128_si32(high)];
        const Quad& coarseB = table[_mm_extract_epi32(high, 2)];
        const __m256 fine = filter(fineA, fineB, _mm256_permutevar8x32_ps(f, pickFineX), _mm256_permutevar8x32_ps(f, pickFineY));
        const __m256 coarse =
            filter(coarseA, coarseB, _mm256_permutevar8x32_ps(f, pickCoarseX), _mm256_permutevar8x32_ps(f, pickCoarseY));
        const __m256 blend = _mm256_setr_m128(_mm_set1_ps(a.lod - static_cast<float>(mipA)),
                                              _mm_set1_ps(b.lod - static_cast<float>(mipB)));
        const __m256 ramp = _mm256_add_ps(fine, _mm256_mul_ps(_mm256_sub_ps(coarse, fine), blend));
        const __m256 level = _mm256_setr_m128(_mm_set1_ps(static_cast<float>(a.level) * kLevelUnit),
                                              _mm_set1_ps(static_cast<float>(b.level) * kLevelUnit));
        const __m256i whole = _mm256_cvtps_epi32(_mm256_mul_ps(ramp, level));
        const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(packed, packed));
        next();
    }
    if (i < count)
        FillMinifiedNarrow(out + i, 1, s);
}

void RemasterPalette::FillShadedWide(uint32_t* out, int count, const uint32_t* colours, int32_t level, int32_t dLevel)
{
    __m256i levels = _mm256_add_epi32(_mm256_set1_epi32(level),
                                      _mm256_mullo_epi32(_mm256_set1_epi32(dLevel), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step = _mm256_set1_epi32(8 * dLevel);
    int i = 0;
    for (; i + 8 <= count; i += 8, levels = _mm256_add_epi32(levels, step)) {
        const __m256i found = _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours),
                                                     _mm256_srai_epi32(levels, kQuarterShift), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), found);
    }
    FillShadedNarrow(out + i, count - i, colours, level + i * dLevel, dLevel);
}

#pragma GCC pop_options

#else

bool RemasterPalette::WideFillAvailable() { return false; }

void RemasterPalette::FillMagnifiedWide(uint32_t* out, int count, const Span& s) const
{
    FillMagnifiedNarrow(out, count, s);
}

void RemasterPalette::FillMagnifiedRowsWide(uint32_t* out, int pitch, int rows, int count, const Span* spans) const
{
    for (int j = 0; j < rows; ++j, out += pitch)
        FillMagnifiedNarrow(out, count, spans[j]);
}

void RemasterPalette::FillShadedWide(uint32_t* out, int count, const uint32_t* colours, int32_t level, int32_t dLevel)
{
    FillShadedNarrow(out, count, colours, level, dLevel);
}

void RemasterPalette::FillMinifiedWide(uint32_t* out, int count, Span s) const { FillMinifiedNarrow(out, count, s); }

#endif
