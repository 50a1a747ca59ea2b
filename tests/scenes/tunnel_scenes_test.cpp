// Scenes 1 and 2: every registered object moves from a base taken in Start.
#include <gtest/gtest.h>

#include "math/trig.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scene1.h"
#include "scenes/scene2.h"

using Scene1Test = SceneTest;
using Scene2Test = SceneTest;

TEST_F(Scene1Test, FrameOneStandsUnmovedPlusTheStartShift)
{
    Scene1 scene;
    // One Animate right after Start gives the first frame: each object sits at its base plus the
    // start shift of 40000 on z, e.g. bars[0] at 131072 + 40000 = 171072.
    scene.Start();
    scene.Animate();
    const struct {
        const Primitive* object;
        Vec3 expected;
    } cases[] = {
        {&scene.rails[0], {91750, 91750, 40000}},   {&scene.rails[1], {-91750, 91750, 40000}},
        {&scene.rails[2], {91750, -88473, 40000}},  {&scene.rails[3], {-91750, -88473, 40000}},
        {&scene.bars[0], {0, 91750, 171072}},       {&scene.bars[1], {0, 91750, 433216}},
        {&scene.bars[2], {0, -88473, 171072}},      {&scene.bars[3], {0, -88473, 433216}},
        {&scene.tube, {0, 0, 40000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object->position, c.expected) << (&c - cases);
    EXPECT_EQ(scene.light.position, (Vec3{0, 0, 367680}));
}

TEST_F(Scene1Test, FrameTwoBobsDriftsAndCirclesTheLight)
{
    Scene1 scene;
    scene.Start();
    scene.Animate();
    // One step moves the clock from 0 to -4 and the shift from 40000 to 37000.
    scene.StepClock();
    EXPECT_EQ(sceneClock, -4);
    EXPECT_EQ(sceneShift, 37000);
    scene.Animate();
    // The bob uses the sine of twice the clock (-8), while the light's circle uses eight times the
    // clock (-32).
    const Fixed s = FixSin(-8);
    // z drops by the 3000 shift step: 171072 - 3000 = 168072.
    EXPECT_EQ(scene.bars[0].position, (Vec3{0, 91750 + s, 168072}));
    // The tunnel follows the cage: its axis rides on (0, s).
    EXPECT_EQ(scene.tube.position, (Vec3{0, s, 37000}));
    EXPECT_EQ(scene.light.position, (Vec3{FixMul(FixSin(-32), 65536), s, FixMul(FixCos(-32), 65536) + 299144}));
}

// Bases are taken from where the objects stand when Start runs, so a second
// play starts from where the first one left them.
TEST_F(Scene1Test, SecondStartTakesBasesFromCurrentPositions)
{
    Scene1 scene;
    scene.Start();
    // Three frames move the objects away from their construction positions before the restart.
    for (int frame = 0; frame < 3; ++frame) {
        scene.Animate();
        scene.StepClock();
    }
    const Vec3 left = scene.bars[0].position;
    scene.Start();
    // Index 4 is bars[0], because the bases follow registration order: rails 0 to 3, then the
    // bars.
    EXPECT_EQ(scene.basePositions[4], left);
    scene.Animate();
    // After the restart the clock is back to its first-frame value, so x and y stay where they
    // were left and only the 40000 start shift is added to z again.
    EXPECT_EQ(scene.bars[0].position, (Vec3{left.x, left.y, left.z + 40000}));
}

TEST_F(Scene2Test, FrameOneStandsUnmovedPlusTheStartShift)
{
    Scene2 scene;
    scene.Start();
    scene.Animate();
    const struct {
        const Primitive* object;
        Vec3 expected;
    } cases[] = {
        {&scene.ground, {0, 0, 80000}},        {&scene.tube, {0, 0, 80000}},
        {&scene.rails[0], {111411, 62259, 80000}}, {&scene.rails[1], {-111411, 62259, 80000}},
        {&scene.bars[0], {0, 62259, 211072}},  {&scene.bars[1], {0, 62259, 473216}},
        {&scene.bars[2], {0, 62259, 735360}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object->position, c.expected) << (&c - cases);
    EXPECT_EQ(scene.light.position, (Vec3{0, 131072, 211072}));
}

TEST_F(Scene2Test, FrameTwoSwaysAndSwingsTheLight)
{
    Scene2 scene;
    scene.Start();
    scene.Animate();
    scene.StepClock();
    EXPECT_EQ(sceneClock, -4);
    // Scene2 steps the shift by 6000 (80000 to 74000); its sway uses the sine of four times the
    // clock (-16).
    EXPECT_EQ(sceneShift, 74000);
    scene.Animate();
    const Fixed s = FixSin(-16);
    EXPECT_EQ(scene.rails[0].position, (Vec3{111411 + s, 62259, 74000}));
    EXPECT_EQ(scene.light.position, (Vec3{s, 131072, FixMul(FixCos(-64), -131072) + 336144}));
    // The plane slides like everything else but keeps the height latched at construction.
    EXPECT_EQ(scene.ground.position, (Vec3{s, 0, 74000}));
    // The height stays 0 even though the ground's position slides.
    EXPECT_EQ(scene.ground.height, 0);
}

TEST_F(Scene2Test, ClockAndShiftOverTheWholeScene)
{
    Scene2 scene;
    scene.Start();
    // Both values fall linearly: at frame 35 the clock is -136 and the shift is 80000 - 6000 * 34
    // = -124000, so the shift goes negative before the scene ends.
    for (int frame = 1; frame <= 35; ++frame) {
        EXPECT_EQ(sceneClock, -4 * (frame - 1));
        EXPECT_EQ(sceneShift, 80000 - 6000 * (frame - 1));
        scene.Animate();
        scene.StepClock();
    }
}
