#include "math/fixed.h"

#include <bit>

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

// RestoringDivide for 1 <= divisor <= 2^31, without the 32 rounds.
//
// While the register stays below the divisor nothing is lost and the rounds
// are an ordinary long division. Starting at or above it, every round yields
// a 1 bit and, modulo 2^32, register - divisor is simply shifted left with
// the next dividend bit: it is the 32-bit window of ((high - divisor):low)
// sliding down. The register drops back below the divisor in the first round
// whose shifted register falls below 2 * divisor, which is when the
// complemented window is below 2 * divisor; from there on the division is
// ordinary again. If that never happens, all 32 bits are ones.
uint32_t RestoringDivideModel(uint32_t high, uint32_t low, uint32_t divisor)
{
    if (high < divisor) {
        return static_cast<uint32_t>(((static_cast<uint64_t>(high) << 32) | low) / divisor);
    }
    const uint64_t twice = uint64_t{2} * divisor;
    const uint64_t complement = ~((static_cast<uint64_t>(high - divisor) << 32) | low);
    int round = 1;
    uint64_t window = complement << 1;
    while ((window >> 32) >= twice) {
        // No round before the leading 1 of the window has left it can pass.
        const int skip = std::countl_zero(window) + 1;
        round += skip;
        if (round > 32) {
            return ~0u;
        }
        window <<= skip;
    }
    const uint64_t shifted = twice - 1 - (window >> 32);  // the register in that round, < 2 * divisor
    const int left = 32 - round;                           // dividend bits not yet shifted in
    const uint64_t rest = (shifted << left) | (low & ((uint64_t{1} << left) - 1));
    return static_cast<uint32_t>((~uint64_t{0} << (left + 1)) | (rest / divisor));
}

} // namespace

Fixed FixDivOutOfRange(Fixed n, Fixed d)
{
    const uint64_t dividend = static_cast<uint64_t>(static_cast<int64_t>(n)) << 16;
    const uint32_t high = static_cast<uint32_t>(dividend >> 32);
    const uint32_t low = static_cast<uint32_t>(dividend);
    const uint32_t divisor = static_cast<uint32_t>(d);
    if (divisor == 0) {
        return -1;  // every comparison succeeds
    }
    if (divisor > 0x80000000u) {
        // Negative divisors: no caller passes one; run the rounds as written.
        return static_cast<Fixed>(RestoringDivide(high, low, divisor));
    }
    return static_cast<Fixed>(RestoringDivideModel(high, low, divisor));
}

Fixed FixSqrtOutOfRange(Fixed x)
{
    // Phase 1 is an exact integer root for every non-negative x and leaves a
    // negative x untouched; phase 2's shifts are where the bits get lost, so
    // only its eight rounds are run step by step.
    int32_t res = 0;
    int32_t num = x;
    if (x >= 0) {
        res = static_cast<int32_t>(std::sqrt(static_cast<double>(x)));
        num = x - res * res;
    }
    num = static_cast<int32_t>(static_cast<uint32_t>(num) << 16);
    uint32_t root = static_cast<uint32_t>(res) << 16;
    for (uint32_t bit = 0x4000u; bit != 0; bit >>= 2) {
        const int32_t b = static_cast<int32_t>(bit);
        const int32_t rest = static_cast<int32_t>(static_cast<uint32_t>(num) - bit);
        if (num < b || rest < static_cast<int32_t>(root)) {
            root >>= 1;
        } else {
            num = static_cast<int32_t>(static_cast<uint32_t>(rest) - root);
            root = (root >> 1) | bit;
        }
    }
    return static_cast<Fixed>(root);
}
