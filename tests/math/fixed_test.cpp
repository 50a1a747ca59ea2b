#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "math/fixed.h"
#include "math/fixed_oracle.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomScale = 16;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kRandomScale = 16;
#else
constexpr int kRandomScale = 1;
#endif
#else
constexpr int kRandomScale = 1;
#endif

constexpr uint32_t kSeed = 20240611;

// Powers of two and their neighbours, both signs, the ends of the range and a
// few everyday fixed-point magnitudes.
std::vector<int32_t> EdgeValues()
{
    std::vector<int32_t> values = {0, 1, 2, 3, 7, 255, 256, 65535, 65536, 65537, 98304, 131072,
                                   196608, 458752, 970024, 264690, INT32_MAX, INT32_MIN,
                                   INT32_MAX - 1, INT32_MIN + 1, 0x10008000, 0x0FFFFFFF};
    for (int k = 0; k < 31; ++k) {
        const int32_t p = int32_t{1} << k;
        values.insert(values.end(), {p - 1, p, p + 1});
    }
    const size_t positives = values.size();
    for (size_t i = 0; i < positives; ++i) {
        values.push_back(static_cast<int32_t>(0u - static_cast<uint32_t>(values[i])));
    }
    return values;
}

// A 32-bit pattern drawn from one of several shapes: uniform, small, around
// a power of two, near the ends of the range.
int32_t Draw(std::mt19937& rng)
{
    const uint32_t u = rng();
    const uint32_t sign = (rng() & 1) ? ~0u : 0u;
    switch (rng() % 5) {
    case 0:
        return static_cast<int32_t>(u);
    case 1:
        return static_cast<int32_t>((u >> (rng() % 32)) ^ sign);
    case 2: {
        const uint32_t p = 1u << (rng() % 31);
        return static_cast<int32_t>((p + (u % 17) - 8) ^ sign);
    }
    case 3:
        return static_cast<int32_t>((0x7FFFFFFFu - (u % 4096)) ^ sign);
    default:
        return static_cast<int32_t>(u % 0x10000000u);
    }
}

struct MismatchLog {
    long count = 0;
    std::string first;
    void Check(bool ok, const char* op, int32_t a, int32_t b, int32_t got, int32_t want)
    {
        if (ok) return;
        if (count++ == 0) {
            first = std::string(op) + "(" + std::to_string(a) + ", " + std::to_string(b) + ") = " +
                    std::to_string(got) + ", oracle " + std::to_string(want);
        }
    }
};

void CompareBinary(MismatchLog& log, int32_t a, int32_t b)
{
    log.Check(FixMul(a, b) == oracle::FixMul(a, b), "FixMul", a, b, FixMul(a, b), oracle::FixMul(a, b));
    log.Check(FixDiv(a, b) == oracle::FixDiv(a, b), "FixDiv", a, b, FixDiv(a, b), oracle::FixDiv(a, b));
}

void CompareUnary(MismatchLog& log, int32_t a)
{
    log.Check(FixSquare(a) == oracle::FixMul(a, a), "FixSquare", a, a, FixSquare(a), oracle::FixMul(a, a));
    log.Check(FixRecip(a) == oracle::FixRecip(a), "FixRecip", a, 0, FixRecip(a), oracle::FixRecip(a));
    log.Check(FixSqrt(a) == oracle::FixSqrt(a), "FixSqrt", a, 0, FixSqrt(a), oracle::FixSqrt(a));
}

struct BinaryCase {
    int32_t a, b, want;
};

} // namespace

TEST(FixMul, RoundsTowardMinusInfinityAndWraps)
{
    const BinaryCase cases[] = {
        {65536, 65536, 65536}, {-1, 1, -1},           {1, 1, 0},
        {-1, -1, 0},           {-196608, -196608, 589824},
        {-65536, 32768, -32768},
        // 2^15 * 2^16 * 2^16 >> 16 = 2^31 does not fit and wraps.
        {INT32_MIN, -65536, INT32_MIN},
        {0x40000000, 0x40000000, 0},  // bits 16..47 of 2^60 are all zero
    };
    for (const BinaryCase& c : cases) {
        EXPECT_EQ(FixMul(c.a, c.b), c.want) << c.a << " * " << c.b;
        EXPECT_EQ(oracle::FixMul(c.a, c.b), c.want) << "oracle " << c.a << " * " << c.b;
    }
    EXPECT_EQ(FixSquare(-196608), 589824);
}

TEST(FixDiv, WorkedExamplesIncludingOutOfRange)
{
    const BinaryCase cases[] = {
        {65536, 131072, 32768},
        {131072, 196608, 43690},
        {-196608, 131072, -98304},
        {-65536, 196608, -21846},   // rounded down, not toward zero
        {-65536, 131072, -32768},
        {-970024, 264690, -1},      // negative numerator: negative, not the quotient
        {32768, 1, INT32_MIN},      // quotient 2^31 wraps
        {65536, 1, -1},             // quotient 2^32 overflows
        {0, 0, -1},
        {65536, 0, -1},
        {-65536, 0, -1},
        {INT32_MIN, 0, -1},
    };
    for (const BinaryCase& c : cases) {
        EXPECT_EQ(FixDiv(c.a, c.b), c.want) << c.a << " / " << c.b;
        EXPECT_EQ(oracle::FixDiv(c.a, c.b), c.want) << "oracle " << c.a << " / " << c.b;
    }
}

TEST(FixRecip, WorkedExamplesIncludingOutOfRange)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, -1},          {1, -1},         {2, INT32_MIN}, {3, 1431655765},
        {65536, 65536},   {458752, 9362},  {-65536, 0},    {-1, 0},
        {INT32_MIN, 2},   // the steps give 2 (only the top quotient bits survive)
        {INT32_MAX, 2},
    };
    for (const auto& [a, want] : cases) {
        EXPECT_EQ(FixRecip(a), want) << a;
        EXPECT_EQ(oracle::FixRecip(a), want) << "oracle " << a;
    }
}

TEST(FixSqrt, WorkedExamplesAndHighInputLoss)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},           {1, 256},           {65536, 65536},          {131072, 92681},
        {262144, 131072}, {268435455, 4194303},
        {268468224, 4194304},  // first input whose phase-2 shifts lose low bits
        {-1, 0},
    };
    for (const auto& [x, want] : cases) {
        EXPECT_EQ(FixSqrt(x), want) << x;
        EXPECT_EQ(oracle::FixSqrt(x), want) << "oracle " << x;
    }
}

TEST(IntDiv, TruncatesTowardZero)
{
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntDiv(7, -2), -3);
    EXPECT_EQ(IntDiv(7, 2), 3);
    EXPECT_EQ(IntDiv(75674, 321), 235);
}

// The results callers rely on, stated as closed forms rather than steps.
TEST(FixedClosedForms, HoldOverRandomInputs)
{
    std::mt19937 rng(kSeed);
    const int count = 1000000 / kRandomScale;
    for (int i = 0; i < count; ++i) {
        const int32_t n = static_cast<int32_t>(rng() >> 1);
        const int32_t d = static_cast<int32_t>(rng() >> (1 + rng() % 31)) | 1;
        const uint64_t q = (static_cast<uint64_t>(n) << 16) / static_cast<uint64_t>(d);
        if (q < (uint64_t{1} << 31)) {
            ASSERT_EQ(FixDiv(n, d), static_cast<int32_t>(q)) << "seed " << kSeed << " n " << n << " d " << d;
        } else if (q < (uint64_t{1} << 32)) {
            ASSERT_EQ(FixDiv(n, d), static_cast<int32_t>(q - (uint64_t{1} << 32))) << "n " << n << " d " << d;
        } else {
            ASSERT_LT(FixDiv(n, d), 0) << "n " << n << " d " << d;
        }
        ASSERT_LT(FixDiv(-n - 1, d), 0) << "negative numerator " << -n - 1 << " d " << d;
        ASSERT_EQ(FixDiv(static_cast<int32_t>(rng()), 0), -1);

        if (d >= 3) {
            ASSERT_EQ(FixRecip(d), static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint64_t>(d))) << d;
        }
        ASSERT_EQ(FixRecip(-d), 0) << -d;

        const int32_t x = static_cast<int32_t>(rng() % 0x10000000u);
        const uint64_t wide = static_cast<uint64_t>(x) << 16;
        uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(wide)));
        while (root * root > wide) --root;
        while ((root + 1) * (root + 1) <= wide) ++root;
        ASSERT_EQ(FixSqrt(x), static_cast<int32_t>(root)) << x;
    }
}

TEST(FixedOracle, AgreesOnAllEdgeValuePairs)
{
    const std::vector<int32_t> values = EdgeValues();
    MismatchLog log;
    for (int32_t a : values) {
        CompareUnary(log, a);
        for (int32_t b : values) {
            CompareBinary(log, a, b);
        }
    }
    EXPECT_EQ(log.count, 0) << "first: " << log.first;
}

TEST(FixedOracle, AgreesOnRandomAndStructuredInputs)
{
    std::mt19937 rng(kSeed);
    MismatchLog log;
    const int count = 3000000 / kRandomScale;
    for (int i = 0; i < count; ++i) {
        const int32_t a = Draw(rng);
        const int32_t b = Draw(rng);
        CompareBinary(log, a, b);
        CompareUnary(log, a);
    }
    EXPECT_EQ(log.count, 0) << "seed " << kSeed << ", first: " << log.first;
}

TEST(FixedOracle, SqrtAgreesFromTwoToThe28On)
{
    MismatchLog log;
    const int32_t sweep = 1 << 20;
    for (int32_t x = 0x10000000 - 16; x < 0x10000000 + sweep / kRandomScale; ++x) {
        CompareUnary(log, x);
    }
    std::mt19937 rng(kSeed);
    for (int i = 0; i < 1000000 / kRandomScale; ++i) {
        const int32_t x = static_cast<int32_t>(0x10000000u + rng() % 0x70000000u);
        log.Check(FixSqrt(x) == oracle::FixSqrt(x), "FixSqrt", x, 0, FixSqrt(x), oracle::FixSqrt(x));
    }
    EXPECT_EQ(log.count, 0) << "seed " << kSeed << ", first: " << log.first;
}

// Divisors whose quotients sit at the edges the inline path hands over: tiny,
// around 1.0, around 2^30 and 2^31, and negative patterns no caller passes.
TEST(FixedOracle, DivAgreesAroundZeroForSpecialDivisors)
{
    const int32_t divisors[] = {1,          2,          3,          4,         5,         7,
                                255,        65535,      65536,      65537,     0x3FFFFFFF, 0x40000000,
                                0x40000001, INT32_MAX,  INT32_MIN,  INT32_MIN + 1,       -1, -2,
                                -65536,     0};
    MismatchLog log;
    for (int32_t d : divisors) {
        for (int32_t n = -70000; n <= 70000; ++n) {
            CompareBinary(log, n, d);
        }
        for (int32_t k = 0; k < 4096; ++k) {
            CompareBinary(log, INT32_MAX - k, d);
            CompareBinary(log, INT32_MIN + k, d);
        }
    }
    EXPECT_EQ(log.count, 0) << "first: " << log.first;
}

// Numerators whose quotient n * 65536 / d lands within a few units of 2^31
// (where the result turns negative) or of 2^32 (where it stops being the
// quotient), for divisors of every size that can reach them.
TEST(FixedOracle, DivAgreesAtQuotientsNearTwoToThe31And32)
{
    std::mt19937 rng(kSeed);
    MismatchLog log;
    for (int i = 0; i < 200000 / kRandomScale; ++i) {
        const int32_t d = static_cast<int32_t>(rng() >> (16 + rng() % 16)) | 1;
        for (const uint64_t edge : {uint64_t{1} << 31, uint64_t{1} << 32}) {
            const int64_t n0 = static_cast<int64_t>(edge * static_cast<uint64_t>(d) >> 16);
            for (int64_t n = n0 - 2; n <= n0 + 2; ++n) {
                if (n <= INT32_MAX) {
                    CompareBinary(log, static_cast<int32_t>(n), d);
                }
            }
        }
    }
    EXPECT_EQ(log.count, 0) << "seed " << kSeed << ", first: " << log.first;
}

// Negative numerators give a run of leading ones followed by an ordinary
// quotient; the run can end in any of the 32 rounds. Magnitudes spread over
// all bit lengths reach every run length, and the test insists that they do.
TEST(FixedOracle, DivAgreesOnNegativeNumeratorsForEveryRunOfOnes)
{
    std::mt19937 rng(kSeed);
    MismatchLog log;
    bool runSeen[33] = {};
    for (int i = 0; i < 1000000 / kRandomScale; ++i) {
        const int32_t n = -static_cast<int32_t>(rng() >> (1 + rng() % 31)) - 1;
        const int32_t d = static_cast<int32_t>(rng() >> (1 + rng() % 31)) | 1;
        const int32_t want = oracle::FixDiv(n, d);
        log.Check(FixDiv(n, d) == want, "FixDiv", n, d, FixDiv(n, d), want);
        runSeen[std::countl_one(static_cast<uint32_t>(want))] = true;
    }
    EXPECT_EQ(log.count, 0) << "seed " << kSeed << ", first: " << log.first;
    for (int run = 1; run <= 32; ++run) {
        EXPECT_TRUE(runSeen[run]) << "no negative-numerator case with " << run << " leading ones";
    }
}

TEST(FixedOracle, RecipAgreesAroundZeroAndTheEnds)
{
    MismatchLog log;
    for (int32_t a = -70000; a <= 70000; ++a) {
        CompareUnary(log, a);
    }
    for (int32_t k = 0; k < 65536; ++k) {
        for (const int32_t a : {INT32_MAX - k, INT32_MIN + k, 0x40000000 - k, 0x40000000 + k}) {
            log.Check(FixRecip(a) == oracle::FixRecip(a), "FixRecip", a, 0, FixRecip(a), oracle::FixRecip(a));
        }
    }
    EXPECT_EQ(log.count, 0) << "first: " << log.first;
}

// The inline square root trusts a rounded double to truncate to the exact
// floor; the places where that could slip are the inputs on either side of
// each step of the result and the perfect squares.
TEST(FixedOracle, SqrtAgreesAroundEveryResultStep)
{
    MismatchLog log;
    const auto check = [&log](int64_t x) {
        if (x < INT32_MIN || x > INT32_MAX) return;
        const int32_t v = static_cast<int32_t>(x);
        log.Check(FixSqrt(v) == oracle::FixSqrt(v), "FixSqrt", v, 0, FixSqrt(v), oracle::FixSqrt(v));
    };
    // Result r first appears at ceil(r^2 / 65536); r runs over all of [0, 2^22).
    for (int64_t r = 0; r < (int64_t{1} << 22); r += kRandomScale) {
        const int64_t first = (r * r + 65535) >> 16;
        check(first - 1);
        check(first);
    }
    // Perfect squares of the input and their neighbours, beyond 2^28 too.
    for (int64_t m = 0; m <= 46341; ++m) {
        for (int64_t k = -1; k <= 1; ++k) {
            check(m * m + k);
        }
    }
    // Negative inputs: phase 2 still roots their low 16 bits, so a sweep of
    // 2^20 covers every pattern it can see, near zero and near INT32_MIN.
    for (int32_t k = 0; k < 1 << 20; ++k) {
        check(-k);
        check(static_cast<int64_t>(INT32_MIN) + k);
    }
    EXPECT_EQ(log.count, 0) << "first: " << log.first;
}
