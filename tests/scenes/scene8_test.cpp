/*
 * Tests Scene8's spiral of six spheres: where they are built, the heights drawn in each frame, and
 * the wrap of the lowest base. Animate draws each sphere at its base turned by the clock, then
 * sinks every base by sinkSpeed for the next frame, so a drawn height lags its base by one sink. A
 * base that falls below -20.0 is lifted by 18.0 (1179648).
 */
#include <gtest/gtest.h>

#include "math/trig.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scene8.h"

using Scene8Test = SceneTest;

namespace {

// Heights the spheres are drawn at in a frame, after playing frames 1 to frame.
void PlayTo(Scene8& scene, int frame, Fixed (&heights)[6])
{
    scene.Start();
    for (int k = 1; k <= frame; ++k) {
        // Start already sets the clock for frame 1, so only the later frames step it before
        // Animate.
        if (k > 1)
            scene.StepClock();
        scene.Animate();
    }
    for (int i = 0; i < 6; ++i)
        heights[i] = scene.spheres[i].position.y;
}

}  // namespace

TEST_F(Scene8Test, SpiralConstructedOnTheCircle)
{
    Scene8 scene;
    const Vec3 expected[6] = {{98304, -131072, 0},         {49498, -327680, 84931},
                              {-48978, -524288, 85233},    {-98303, -720896, 0},
                              {-49497, -917504, -84932},   {48979, -1114112, -85233}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(scene.spheres[k].position, expected[k]) << k;
    EXPECT_EQ(scene.light.position, (Vec3{39321, -851968, 52428}));
}

TEST_F(Scene8Test, HeightsByFrame)
{
    // Each frame lowers every sphere by 22937: frame 2's -131072 - 22937 is -154009, and frame 9
    // is -131072 - 8 * 22937 = -314568. Sphere 5 reaches -1114112 - 9 * 22937 = -1320545 during
    // frame 9, and 18.0 above that gives -140897.
    const struct {
        int frame;
        Fixed heights[6];
    } cases[] = {
        {1, {-131072, -327680, -524288, -720896, -917504, -1114112}},
        {2, {-154009, -350617, -547225, -743833, -940441, -1137049}},
        {9, {-314568, -511176, -707784, -904392, -1101000, -1297608}},
        // spheres[5] wrapped during frame 9 and is now at the top.
        {10, {-337505, -534113, -730721, -927329, -1123937, -140897}},
        {35, {-910930, -1107538, -1304146, -321106, -517714, -714322}},
    };
    for (const auto& c : cases) {
        Scene8 scene;
        Fixed heights[6];
        PlayTo(scene, c.frame, heights);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(heights[i], c.heights[i]) << "frame " << c.frame << " sphere " << i;
    }
}

TEST_F(Scene8Test, FrameOneTurnsTheSpiralBy100)
{
    Scene8 scene;
    scene.Start();
    EXPECT_EQ(sceneClock, 100);
    EXPECT_EQ(sceneShift, 0);
    EXPECT_EQ(scene.sinkSpeed, 22937);
    const Vec3 base0 = scene.basePositions[0];
    scene.Animate();
    // Frame 1 turns base 0, which has z = 0, by clock 100, so only the x terms of the turn appear.
    EXPECT_EQ(scene.spheres[0].position, (Vec3{FixMul(FixCos(100), base0.x), base0.y, -FixMul(FixSin(100), base0.x)}));
    // The base has already sunk for the next frame.
    EXPECT_EQ(scene.basePositions[0].y, -131072 - 22937);
}

TEST_F(Scene8Test, Frame9WrapsTheLowestBase)
{
    Scene8 scene;
    Fixed heights[6];
    PlayTo(scene, 8, heights);
    scene.StepClock();
    scene.Animate();
    EXPECT_EQ(scene.spheres[5].position.y, -1297608);  // drawn before the sink
    EXPECT_EQ(scene.basePositions[5].y, -140897);      // -1320545 lifted by 18.0
}

// Only heights below -20.0 wrap; exactly -20.0 stays.
TEST_F(Scene8Test, WrapRuleAtMinusTwenty)
{
    // The first case sinks to exactly -20.0 and stays there. The second ends one unit lower, so it
    // wraps. The third starts at -20.0, sinks past it and wraps.
    const struct {
        Fixed before;
        Fixed after;
    } cases[] = {
        {-1310720 + 22937, -1310720},
        {-1310720 + 22936, -1310721 + 1179648},
        {-1310720, -1310720 - 22937 + 1179648},
    };
    for (const auto& c : cases) {
        Scene8 scene;
        scene.Start();
        // This is set after Start, so Animate draws at this height and then sinks from it.
        scene.basePositions[2].y = c.before;
        scene.Animate();
        EXPECT_EQ(scene.basePositions[2].y, c.after) << c.before;
        EXPECT_EQ(scene.spheres[2].position.y, c.before);
    }
}
