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
#pragma once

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

Fixed FixDiv(Fixed n, Fixed d);
Fixed FixRecip(Fixed a);
Fixed FixSqrt(Fixed x);
