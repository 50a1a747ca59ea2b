// Scenes 4 to 7: columns circling the centre, the set sliding along z, the
// floor texture turning; Scene4's ball falls and Scene7's rises.
#include <gtest/gtest.h>

#include "math/trig.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scene4.h"
#include "scenes/scene5.h"
#include "scenes/scene6.h"
#include "scenes/scene7.h"

using ColumnScenesTest = SceneTest;

namespace {

const Vec3 kColumnBases[4] = {{-163840, -196608, -163840}, {163840, -65536, -163840},
                              {163840, 131072, 163840}, {-163840, 327680, 163840}};

// Frame 1 of any of the four scenes: texture turned by the start clock,
// columns at their bases turned by it and shifted, the rest at z = shift.
template <class S>
void ExpectFrameOne(S& scene, int startClock, Fixed expectedShift)
{
    scene.Start();
    ASSERT_EQ(sceneClock, startClock);
    scene.Animate();
    EXPECT_EQ(texRotCos, FixCos(-startClock));
    EXPECT_EQ(texRotSin, FixSin(-startClock));
    EXPECT_EQ(sceneShift, expectedShift);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.basePositions[i], kColumnBases[i]) << i;
        Vec3 turned;
        RotateAboutY(turned, kColumnBases[i], startClock);
        turned.z += expectedShift;
        EXPECT_EQ(scene.columns[i].position, turned) << i;
    }
    EXPECT_EQ(scene.ball.position.z, expectedShift);
    EXPECT_EQ(scene.disc.position.z, expectedShift);
    EXPECT_EQ(scene.light.position.z, expectedShift);
    // The disc's circle is centred on x = 0, z = sceneShift; its position must stay on that line.
    EXPECT_EQ(scene.disc.position.x, 0);
}

}  // namespace

TEST_F(ColumnScenesTest, FrameOneOfEachScene)
{
    {
        Scene4 scene;
        ExpectFrameOne(scene, -60, 3 * FixSin(-120));
        EXPECT_EQ(scene.ground.position.z, 3 * FixSin(-120));
    }
    {
        Scene5 scene;
        ExpectFrameOne(scene, -60, 3 * FixSin(-120));
        EXPECT_EQ(scene.ground.position.z, 3 * FixSin(-120));
    }
    {
        Scene6 scene;
        ExpectFrameOne(scene, -56, FixSin(-112));
    }
    {
        Scene7 scene;
        ExpectFrameOne(scene, -56, FixSin(-112));
    }
}

TEST_F(ColumnScenesTest, Scene4BallFallsAndLightSinks)
{
    Scene4 scene;
    scene.Start();
    for (int k = 1; k <= 35; ++k) {
        EXPECT_EQ(sceneClock, -60 + 4 * (k - 1));
        scene.Animate();
        EXPECT_EQ(scene.ball.position.y, 491520 - 400 * k * (k + 1)) << k;
        EXPECT_EQ(scene.light.position.y, 786432 - 800 * k) << k;
        EXPECT_EQ(scene.fallSpeed, 800 * k) << k;
        if (k == 1) {
            EXPECT_EQ(scene.ball.position.y, 490720);
            EXPECT_EQ(scene.light.position.y, 785632);
        }
        scene.StepClock();
    }
    EXPECT_EQ(scene.ball.position.y, -12480);
    EXPECT_EQ(scene.fallSpeed, 28000);
}

// Start resets the clock and the speed but not the heights.
TEST_F(ColumnScenesTest, Scene4HeightsCarryOverASecondStart)
{
    Scene4 scene;
    scene.Start();
    for (int k = 1; k <= 35; ++k) {
        scene.Animate();
        scene.StepClock();
    }
    scene.Start();
    EXPECT_EQ(scene.fallSpeed, 0);
    scene.Animate();
    EXPECT_EQ(scene.ball.position.y, -12480 - 800);
    EXPECT_EQ(scene.light.position.y, 786432 - 800 * 36);
}

TEST_F(ColumnScenesTest, Scene5BallStaysInTheDiscPlane)
{
    Scene5 scene;
    scene.Start();
    for (int k = 1; k <= 35; ++k) {
        EXPECT_EQ(sceneClock, -60 - 4 * (k - 1));
        scene.Animate();
        EXPECT_EQ(scene.ball.position.y, 32768) << k;
        EXPECT_EQ(scene.disc.position.y, 32768) << k;
        EXPECT_EQ(scene.light.position.y, 327680) << k;
        scene.StepClock();
    }
}

TEST_F(ColumnScenesTest, Scene6SlideStaysWithinOneUnit)
{
    Scene6 scene;
    scene.Start();
    for (int k = 1; k <= 35; ++k) {
        EXPECT_EQ(sceneClock, -56 + 4 * (k - 1));
        scene.Animate();
        EXPECT_LE(sceneShift, kFixedOne);
        EXPECT_GE(sceneShift, -kFixedOne);
        EXPECT_EQ(scene.ball.position.y, 0);
        scene.StepClock();
    }
}

TEST_F(ColumnScenesTest, Scene7BallRestsThenRises)
{
    Scene7 scene;
    scene.Start();
    for (int k = 1; k <= 35; ++k) {
        EXPECT_EQ(sceneClock, -56 - 4 * (k - 1));
        scene.Animate();
        const Fixed expected = k <= 14 ? 0 : 500 * (k - 14) * (k - 13);
        EXPECT_EQ(scene.ball.position.y, expected) << k;
        EXPECT_EQ(scene.light.position.y, 327680 + 900 * k) << k;
        // Frame 14 is the first with more than 13 frames played: the speed grows there.
        EXPECT_EQ(scene.riseSpeed, k <= 13 ? 0 : 1000 * (k - 13)) << k;
        scene.StepClock();
    }
}

TEST_F(ColumnScenesTest, Scene7NamedFrames)
{
    Scene7 scene;
    scene.Start();
    Fixed ball[36] = {}, light[36] = {};
    for (int k = 1; k <= 35; ++k) {
        scene.Animate();
        ball[k] = scene.ball.position.y;
        light[k] = scene.light.position.y;
        scene.StepClock();
    }
    EXPECT_EQ(ball[14], 0);
    EXPECT_EQ(ball[15], 1000);
    EXPECT_EQ(ball[35], 231000);
    EXPECT_EQ(light[1], 328580);
    EXPECT_EQ(light[35], 359180);
    // A second play starts from the heights the first one left.
    scene.Start();
    EXPECT_EQ(scene.riseSpeed, 0);
    EXPECT_EQ(scene.riseFrames, 0);
    scene.Animate();
    EXPECT_EQ(scene.ball.position.y, 231000);
    EXPECT_EQ(scene.light.position.y, 359180 + 900);
}
