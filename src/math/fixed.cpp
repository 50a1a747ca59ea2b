#include "math/fixed.h"

namespace {

// 32 rounds of shift-and-subtract on the 64-bit pair high:low. The bit that
// leaves the top of `high` is lost, exactly as in a 32-bit register pair.
uint32_t RestoringDivide(uint32_t high, uint32_t low, uint32_t divisor)
{
    high = (high << 1) | (low >> 31);
    low <<= 1;
    for (int round = 0; round < 32; ++round) {
        uint32_t bit = 0;
        if (high >= divisor) {
            high -= divisor;
            bit = 1;
        }
        high = (high << 1) | (low >> 31);
        low = (low << 1) | bit;
    }
    return low;
}

} // namespace

Fixed FixDiv(Fixed n, Fixed d)
{
    const uint64_t dividend = static_cast<uint64_t>(static_cast<int64_t>(n)) << 16;
    return static_cast<Fixed>(RestoringDivide(static_cast<uint32_t>(dividend >> 32),
                                              static_cast<uint32_t>(dividend),
                                              static_cast<uint32_t>(d)));
}

Fixed FixRecip(Fixed a)
{
    return static_cast<Fixed>(RestoringDivide(1u, 0u, static_cast<uint32_t>(a)));
}

namespace {

// One phase of the bit-by-bit square root; signed compares, logical shifts.
void SqrtRounds(int32_t& num, uint32_t& res, uint32_t bit)
{
    while (bit != 0) {
        const int32_t b = static_cast<int32_t>(bit);
        if (num < b || num - b < static_cast<int32_t>(res)) {
            res >>= 1;
        } else {
            num = num - b - static_cast<int32_t>(res);
            res = (res >> 1) | bit;
        }
        bit >>= 2;
    }
}

} // namespace

Fixed FixSqrt(Fixed x)
{
    int32_t num = x;
    uint32_t res = 0;
    SqrtRounds(num, res, 0x40000000u);
    num = static_cast<int32_t>(static_cast<uint32_t>(num) << 16);
    res <<= 16;
    SqrtRounds(num, res, 0x4000u);
    return static_cast<Fixed>(res);
}
