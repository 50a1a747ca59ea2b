// Reference versions of the fixed-point routines, written straight from their
// step-by-step definitions and deliberately not sharing code or tricks with
// src/math. Any faster formulation must agree with these bit for bit.
#pragma once

#include <cstdint>

namespace oracle {

// Bits 16..47 of the exact product, rounded toward minus infinity.
inline int32_t FixMul(int32_t a, int32_t b)
{
    const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    int64_t quotient = product / 65536;
    if (product % 65536 != 0 && product < 0) {
        quotient -= 1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(quotient)));
}

// 32 rounds of restoring division on the 64-bit register pair H:L; the bit
// shifted out of the top of H is lost.
inline int32_t RestoringDivide(uint64_t pair, uint32_t d)
{
    pair <<= 1;
    for (int round = 0; round < 32; ++round) {
        uint32_t high = static_cast<uint32_t>(pair >> 32);
        uint64_t bit = 0;
        if (high >= d) {
            high -= d;
            bit = 1;
        }
        pair = ((static_cast<uint64_t>(high) << 32) | (pair & 0xFFFFFFFFu)) << 1 | bit;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(pair));
}

inline int32_t FixDiv(int32_t n, int32_t d)
{
    const uint64_t pattern = static_cast<uint64_t>(static_cast<int64_t>(n)) << 16;
    return RestoringDivide(pattern, static_cast<uint32_t>(d));
}

inline int32_t FixRecip(int32_t a) { return RestoringDivide(uint64_t{1} << 32, static_cast<uint32_t>(a)); }

// Wraps a wide intermediate back to a 32-bit register value.
inline int32_t Reg(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

inline int32_t FixSqrt(int32_t x)
{
    int32_t num = x;
    int32_t res = 0;
    uint32_t bit = 0x40000000u;
    for (int phase = 0; phase < 2; ++phase) {
        if (phase == 1) {
            num = Reg(static_cast<int64_t>(static_cast<uint32_t>(num)) << 16);
            res = Reg(static_cast<int64_t>(static_cast<uint32_t>(res)) << 16);
            bit = 0x4000u;
        }
        while (bit != 0) {
            const int32_t b = static_cast<int32_t>(bit);
            if (num < b || Reg(int64_t{num} - b) < res) {
                res = static_cast<int32_t>(static_cast<uint32_t>(res) >> 1);
            } else {
                num = Reg(int64_t{num} - b - res);
                res = static_cast<int32_t>((static_cast<uint32_t>(res) >> 1) | bit);
            }
            bit >>= 2;
        }
    }
    return res;
}

} // namespace oracle
