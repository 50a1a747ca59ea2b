#include <gtest/gtest.h>

#include <cmath>

#include "math/trig.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scene3.h"

using Scene3Test = SceneTest;

TEST_F(Scene3Test, OrbitersConstructedOnTheCircle)
{
    Scene3 scene;
    const Vec3 expected[3] = {{144179, 0, 0}, {-71835, 0, 125008}, {-72596, 0, -124567}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(scene.orbiters[k].position, expected[k]) << k;
        EXPECT_EQ(scene.basePositions[k], expected[k]) << k;
    }
}

TEST_F(Scene3Test, FrameOneShowsConstructedPlacesAndSetsTheCore)
{
    Scene3 scene;
    scene.Start();
    scene.core.SetSize(kFixedOne);  // frame 1 must resize the core, not keep this
    scene.Animate();
    const Vec3 expected[3] = {{144179, 0, 0}, {-71835, 0, 125008}, {-72596, 0, -124567}};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(scene.orbiters[k].position, expected[k]) << k;
    EXPECT_EQ(scene.core.radius, 98304);
}

// From frame 2 on the turn about y is followed by a tilt about x by the
// opposite angle, which lifts the orbiters out of the y = 0 plane.
TEST_F(Scene3Test, FrameTwoTurnsThenTilts)
{
    Scene3 scene;
    scene.Start();
    scene.Animate();
    scene.StepClock();
    ASSERT_EQ(sceneClock, 20);
    scene.Animate();
    for (int k = 0; k < 3; ++k) {
        const Vec3& b = scene.basePositions[k];
        const Fixed x = FixMul(FixCos(20), b.x) + FixMul(FixSin(20), b.z);
        const Fixed z = FixMul(FixCos(20), b.z) - FixMul(FixSin(20), b.x);
        const Vec3 expected = {x, FixMul(FixSin(-20), z), FixMul(FixCos(-20), z)};
        EXPECT_EQ(scene.orbiters[k].position, expected) << k;
        EXPECT_NE(scene.orbiters[k].position.y, 0) << k;
    }
}

// The halved sine rounds toward minus infinity: odd negative sines lose half
// a unit more than odd positive ones (-1 raw would give 98303, +1 98304).
TEST_F(Scene3Test, CoreRadiusHalvesTheSineRoundingDown)
{
    Scene3 scene;
    scene.Start();
    bool sawOddNegative = false, sawOddPositive = false;
    for (int clock = 0; clock < 512; ++clock) {
        sceneClock = clock;
        const Fixed s = FixSin(2 * clock);
        scene.Animate();
        ASSERT_EQ(scene.core.radius, 98304 + static_cast<Fixed>(std::floor(s / 2.0))) << clock;
        sawOddNegative |= s < 0 && (s & 1);
        sawOddPositive |= s > 0 && (s & 1);
    }
    EXPECT_TRUE(sawOddNegative && sawOddPositive);
}

TEST_F(Scene3Test, ClockRunsBy20)
{
    Scene3 scene;
    sceneShift = 12345;
    scene.Start();
    EXPECT_EQ(sceneShift, 0);
    for (int frame = 1; frame <= 35; ++frame) {
        EXPECT_EQ(sceneClock, 20 * (frame - 1));
        scene.Animate();
        scene.StepClock();
    }
}
