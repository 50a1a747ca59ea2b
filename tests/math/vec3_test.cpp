/*
 * Checks the Vec3 helpers on 16.16 components. The result parameter may be one of the operands,
 * additions and subtractions wrap, the dot product rounds each FixMul product separately, and the
 * cross product depends on operand order. Normalising returns the length and scales the vector in
 * place by a truncated reciprocal.
 */
#include <gtest/gtest.h>

#include "math/vec3.h"

namespace {

void ExpectVec(const Vec3& v, Fixed x, Fixed y, Fixed z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

} // namespace

TEST(Vec3, OperationsMayWriteAnOperand)
{
    const Vec3 q = {65536, -3, INT32_MAX};
    const Vec3 start = {131072, 7, 1};

    Vec3 separate;
    Vec3 p = start;
    VecAdd(separate, p, q);
    VecAdd(p, p, q);
    ExpectVec(p, separate.x, separate.y, separate.z);
    ExpectVec(p, 196608, 4, INT32_MIN);  // additions wrap

    p = start;
    VecSub(separate, p, q);
    VecSub(p, p, q);
    ExpectVec(p, separate.x, separate.y, separate.z);
    // 1 - INT32_MAX = -2147483646, which is INT32_MIN + 2.
    ExpectVec(p, 65536, 10, INT32_MIN + 2);

    p = start;
    VecNeg(p, p);
    ExpectVec(p, -131072, -7, -1);

    VecAdd(p, p, p);
    ExpectVec(p, -262144, -14, -2);

    VecCopy(p, q);
    ExpectVec(p, 65536, -3, INT32_MAX);
    VecSet(p, 1, 2, 3);
    ExpectVec(p, 1, 2, 3);
}

TEST(Vec3, DotRoundsEachProductOnItsOwn)
{
    const Vec3 a = {1, 1, 1};
    const Vec3 b = {-1, -1, -1};
    // Each FixMul(1, -1) is -1; rounding the sum once would give -1, not -3.
    EXPECT_EQ(VecDot(a, b), -3);
    const Vec3 c = {65536, 131072, -196608};
    const Vec3 d = {32768, 65536, 65536};
    // The products are 0.5, 2 and -3 in fixed point, and they sum to -32768.
    EXPECT_EQ(VecDot(c, d), 32768 + 131072 - 196608);
}

TEST(Vec3, CrossFollowsOperandOrderAndAllowsAliasing)
{
    const Vec3 forward = {0, 0, 65536};
    const Vec3 up = {0, 65536, 0};
    Vec3 right;
    VecCross(right, forward, up);
    // Crossing (0,0,1) with (0,1,0) gives (-1,0,0); swapping the operands flips the sign.
    ExpectVec(right, -65536, 0, 0);
    VecCross(right, up, forward);
    ExpectVec(right, 65536, 0, 0);

    Vec3 a = {65536, 131072, 196608};
    const Vec3 b = {-65536, 65536, 32768};
    Vec3 separate;
    VecCross(separate, a, b);
    // Each component is a difference of products, for example x = 2·0.5 - 3·1 = -2. The result is
    // then recomputed with a aliased as the output.
    ExpectVec(separate, 65536 - 196608, -196608 - 32768, 65536 + 131072);
    VecCross(a, a, b);
    ExpectVec(a, separate.x, separate.y, separate.z);
}

TEST(Vec3, NormaliseMultipliesByTheRoundedReciprocal)
{
    Vec3 v = {196608, 0, 262144};
    EXPECT_EQ(VecNormalize(v), 327680);  // squares sum to 1638400, reciprocal 13107
    // 3 · 13107 = 39321 and 4 · 13107 = 52428, both just below 0.6 and 0.8 in 16.16.
    ExpectVec(v, 39321, 0, 52428);

    Vec3 n = {-196608, 0, -262144};
    EXPECT_EQ(VecNormalize(n), 327680);
    ExpectVec(n, -39321, 0, -52428);

    Vec3 unit = {0, 65536, 0};
    EXPECT_EQ(VecNormalize(unit), 65536);
    ExpectVec(unit, 0, 65536, 0);
}
