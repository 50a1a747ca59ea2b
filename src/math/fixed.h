// 16.16 fixed-point arithmetic: the number type of every geometric, lighting
// and animation quantity. 1.0 is 65536. Addition, subtraction and comparison
// are plain int32 operations that wrap (the build uses -fwrapv).
//
// Out-of-range results are part of the contract; callers rely on them:
//   FixMul     rounds toward minus infinity, keeps bits 16..47 of the product.
//   FixDiv     32-step unsigned restoring division of n*65536 by d:
//              d == 0 gives -1, a negative n always gives a negative result,
//              quotients of 2^31 and more wrap to negative values.
//   FixRecip   the same division of 2^32 by a: 0 and 1 give -1, 2 gives
//              INT32_MIN, negative a gives 0 except INT32_MIN, which gives 2.
//   FixSqrt    floor(sqrt(x * 65536)) for 0 <= x < 2^28; above that the
//              bit-by-bit steps lose low bits, and that loss is reproduced.
//
// The inline bodies take the in-range inputs straight to a hardware divide or
// square root, whose results equal the step-by-step ones there; every other
// input goes to an out-of-line routine that reproduces the steps exactly.
#pragma once

#include <cmath>
#include <cstdint>

using Fixed = int32_t;

constexpr Fixed kFixedOne = 65536;

constexpr Fixed FixFromInt(int n) { return static_cast<Fixed>(static_cast<uint32_t>(n) << 16); }

inline Fixed FixMul(Fixed a, Fixed b)
{
    return static_cast<Fixed>(static_cast<uint64_t>((static_cast<int64_t>(a) * b) >> 16));
}

inline Fixed FixSquare(Fixed a) { return FixMul(a, a); }

// The platform's signed 32-bit division: truncates toward zero.
inline int32_t IntDiv(int32_t n, int32_t d) { return n / d; }

// The step-by-step results for the inputs the inline paths leave out.
Fixed FixDivOutOfRange(Fixed n, Fixed d);
Fixed FixSqrtOutOfRange(Fixed x);

inline Fixed FixDiv(Fixed n, Fixed d)
{
    // n >= 0 and d > n >> 16 (so d > 0): the quotient is below 2^32, and the
    // steps give its low 32 bits.
    if (n >= 0 && d > (n >> 16)) {
        return static_cast<Fixed>(static_cast<uint32_t>((static_cast<uint64_t>(n) << 16) / static_cast<uint32_t>(d)));
    }
    return FixDivOutOfRange(n, d);
}

inline Fixed FixRecip(Fixed a)
{
    const uint32_t d = static_cast<uint32_t>(a);
    // 2 <= d <= 2^31 as unsigned: the quotient 2^32 / d fits 32 bits.
    if (d - 2u <= 0x7FFFFFFEu) {
        return static_cast<Fixed>(static_cast<uint32_t>((uint64_t{1} << 32) / d));
    }
    return d < 2u ? -1 : 0;
}

inline Fixed FixSqrt(Fixed x)
{
    // Below 2^28, x * 65536 < 2^44: the correctly rounded double root of a
    // non-square lies at least 2^-23 below the next integer, far more than its
    // rounding error, so truncation gives the exact floor.
    if (static_cast<uint32_t>(x) < 0x10000000u) {
        return static_cast<Fixed>(std::sqrt(static_cast<double>(x) * 65536.0));
    }
    return FixSqrtOutOfRange(x);
}
