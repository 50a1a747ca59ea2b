/*
 * Checks the sine and cosine tables against fixed entries, against the circle placements scenes
 * compute from them, and against std::sin and std::cos. Angles are indices where 1024 is a full
 * turn, and values are 16.16 fixed point with 65536 standing for 1.0. Other tests fix the table
 * extremes, bound each entry's error, show that cosine is not simply sine shifted by a quarter
 * turn, and show that only the angle's low ten bits are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/fixed.h"
#include "math/trig.h"

namespace {

struct TableEntry {
    int index;
    Fixed sine, cosine;
};

// Gives the true value scaled to 16.16 for a table index. Index 128 gives 65536 · sin(π/4) ≈
// 46340.95, which the sine table stores as 46341 and the cosine table as 46340.
double Exact(double (*f)(double), int index)
{
    return 65536.0 * f(2.0 * std::numbers::pi * index / 1024.0);
}

} // namespace

TEST(TrigTables, AnchorEntriesAndFirstRows)
{
    const TableEntry entries[] = {
        {0, 0, 65536},       {1, 402, 65534},     {2, 804, 65531},     {3, 1206, 65524},
        {4, 1608, 65516},    {5, 2010, 65505},    {6, 2412, 65491},    {7, 2814, 65475},
        {8, 3215, 65457},    {9, 3617, 65436},    {10, 4018, 65412},   {11, 4420, 65386},
        {12, 4821, 65358},   {13, 5222, 65327},   {14, 5622, 65294},   {15, 6023, 65258},
        {128, 46341, 46340}, {256, 65535, 0},     {512, 0, -65535},    {768, -65535, 1},
    };
    for (const TableEntry& e : entries) {
        EXPECT_EQ(FixSin(e.index), e.sine) << "sine " << e.index;
        EXPECT_EQ(FixCos(e.index), e.cosine) << "cosine " << e.index;
    }
}

// Scene constructors place objects on circles with these entries; the scenes'
// exact starting positions follow from them.
TEST(TrigTables, CirclePlacementsUsedByScenes)
{
    struct Placement {
        Fixed radius;
        int angle;
        Fixed x, z;
    };
    const Fixed kOrbit = 144179;   // 2.2
    const Fixed kSpiral = 98304;   // 1.5
    const Placement placements[] = {
        {kOrbit, 0, 144179, 0},        {kOrbit, 341, -71835, 125008},
        {kOrbit, 682, -72596, -124567},
        {kSpiral, 0, 98304, 0},        {kSpiral, 170, 49498, 84931},
        {kSpiral, 341, -48978, 85233}, {kSpiral, 512, -98303, 0},
        {kSpiral, 682, -49497, -84932}, {kSpiral, 853, 48979, -85233},
    };
    for (const Placement& p : placements) {
        // Products round toward minus infinity. For example, 98304 · FixCos(512) = 98304 · -65535
        // / 65536 = -98302.5 becomes -98303, not -98304.
        EXPECT_EQ(FixMul(p.radius, FixCos(p.angle)), p.x) << "radius " << p.radius << " angle " << p.angle;
        EXPECT_EQ(FixMul(p.radius, FixSin(p.angle)), p.z) << "radius " << p.radius << " angle " << p.angle;
    }
}

// Cosine at index 0 is the only entry of either table that reaches 65536. Sine peaks at 65535 and
// both tables bottom out at -65535.
TEST(TrigTables, ExtremesNeverReachOneExceptCosineZero)
{
    Fixed sineMax = INT32_MIN, low = INT32_MAX;
    int cosineOnes = 0;
    for (int i = 0; i < 1024; ++i) {
        sineMax = std::max(sineMax, FixSin(i));
        low = std::min({low, FixSin(i), FixCos(i)});
        cosineOnes += FixCos(i) >= 65536;
    }
    EXPECT_EQ(sineMax, 65535);
    EXPECT_EQ(low, -65535);
    EXPECT_EQ(cosineOnes, 1);
    EXPECT_EQ(FixCos(0), 65536);
}

// Each entry may differ from the exact scaled value by at most three units. The recorded low and
// high deviations pin the tables' present error profile, so regenerated tables would fail these
// checks.
TEST(TrigTables, EveryEntryWithinThreeUnitsOfExact)
{
    double sineLow = 0, sineHigh = 0, cosineLow = 0, cosineHigh = 0;
    for (int i = 0; i < 1024; ++i) {
        const double ds = FixSin(i) - Exact(std::sin, i);
        const double dc = FixCos(i) - Exact(std::cos, i);
        ASSERT_LE(std::abs(ds), 3.0) << "sine " << i;
        ASSERT_LE(std::abs(dc), 3.0) << "cosine " << i;
        sineLow = std::min(sineLow, ds);
        sineHigh = std::max(sineHigh, ds);
        cosineLow = std::min(cosineLow, dc);
        cosineHigh = std::max(cosineHigh, dc);
    }
    // The stored tables' deviation profile: the angle runs slightly ahead and
    // values are truncated, so errors are lopsided toward the positive side.
    EXPECT_GE(sineLow, -1.75);
    EXPECT_LE(sineHigh, 2.53);
    EXPECT_GE(cosineLow, -1.35);
    EXPECT_LE(cosineHigh, 2.23);
    EXPECT_GT(sineHigh, 2.0);
    EXPECT_GT(cosineHigh, 2.0);
}

// Compares cosine with sine a quarter turn ahead. They stay within two units of each other, but
// they differ at between a quarter and a half of all indices.
TEST(TrigTables, CosineIsItsOwnTable)
{
    int differing = 0;
    for (int i = 0; i < 1024; ++i) {
        const Fixed shifted = FixSin(i + 256);
        EXPECT_LE(std::abs(FixCos(i) - shifted), 2) << i;
        differing += FixCos(i) != shifted;
    }
    EXPECT_GT(differing, 1024 / 4);
    EXPECT_LT(differing, 1024 / 2);
}

// Angles wrap on their low ten bits. For example, -256 maps to 768, INT32_MIN maps to 0 and
// INT32_MAX maps to 1023.
TEST(TrigAngles, OnlyTheLowTenBitsCount)
{
    EXPECT_EQ(FixSin(-256), FixSin(768));
    EXPECT_EQ(FixSin(-256), -65535);
    EXPECT_EQ(FixCos(1024), FixCos(0));
    EXPECT_EQ(FixCos(-4), FixCos(1020));
    EXPECT_EQ(FixSin(1024 * 5000 + 341), FixSin(341));
    EXPECT_EQ(FixCos(INT32_MIN), FixCos(0));
    EXPECT_EQ(FixSin(INT32_MAX), FixSin(1023));
}
