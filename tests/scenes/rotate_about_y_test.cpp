/*
 * Tests RotateAboutY, which turns a point about the y axis by an angle in the fixed-point trig's
 * units. Angle zero gives back the base bit for bit, y never changes, 256 and -768 land on the
 * same point, and the output may be the base itself.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "scenes/scene.h"

TEST(RotateAboutY, AngleZeroCopiesTheBaseExactly)
{
    // z at the top of the int32 range checks that angle zero still gives back the exact base.
    const Vec3 base = {-123457, 98765, 2147483647};
    Vec3 out = {1, 2, 3};
    RotateAboutY(out, base, 0);
    EXPECT_EQ(out, base);
}

TEST(RotateAboutY, KeepsYAtEveryAngle)
{
    const Vec3 base = {163840, -196608, -98304};
    // These angles include negative ones and ones beyond a whole turn.
    for (int angle : {-60, 1, 100, 256, 512, 768, 1023, 4096 + 7}) {
        Vec3 out;
        RotateAboutY(out, base, angle);
        EXPECT_EQ(out.y, base.y) << angle;
    }
}

// A quarter turn carries z into x and x into -z (sin 256 is 65535, cos 256 is 0,
// and each product rounds down).
TEST(RotateAboutY, QuarterTurnSense)
{
    Vec3 out;
    RotateAboutY(out, {163840, -196608, -98304}, 256);
    EXPECT_EQ(out, (Vec3{-98303, -196608, -163837}));
    RotateAboutY(out, {163840, -196608, -98304}, -768);
    EXPECT_EQ(out, (Vec3{-98303, -196608, -163837}));
}

TEST(RotateAboutY, OutputMayBeTheBase)
{
    const Vec3 base = {163840, -196608, -98304};
    Vec3 separate, inPlace = base;
    RotateAboutY(separate, base, 100);
    RotateAboutY(inPlace, inPlace, 100);
    EXPECT_EQ(inPlace, separate);
}
