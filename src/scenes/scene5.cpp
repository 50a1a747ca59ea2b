/*
 * Builds and animates the scene in which the mirror ball rests in the disc. The constructor sets
 * up the primitives, materials, light and ray table once, and Start installs them. Each Frame
 * calls Animate, renders, then moves sceneClock by -4. Animate keeps no speeds or heights of its
 * own: the slide and the light's z come from the clock alone.
 */
#include "scenes/scene5.h"

#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/column_set.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Vec3 kCameraPos = {0, FixLiteral(6.0), FixLiteral(-8.5)};
constexpr int kClockStep = -4;  // the columns circle backwards

}  // namespace

Scene5::Scene5()
{
    materials[0] = {.reflective = 1};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .textured = 1};

    Configure(ground, {0, 0, 0}, FixLiteral(10.0), &materials[1]);
    ground.castsShadow = 0;
    // The ball's centre lies in the disc's plane.
    Configure(ball, {0, FixLiteral(0.5), 0}, FixLiteral(1.5), &materials[0]);
    ball.receivesShadow = 0;
    Configure(disc, {0, FixLiteral(0.5), 0}, FixLiteral(4.15), &materials[1]);
    ConfigureColumns(columns, basePositions, &materials[1]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    // The light's height is never changed by Animate, so it stays at 5.0.
    light.position = {0, FixLiteral(5.0), 0};

    rays = BuildSceneCamera({0, FixLiteral(0.5), 0}, kCameraPos, 0);
}

void Scene5::Start()
{
    // These are the same install values as Scene4: clock -60, camera at kCameraPos, fog from 10.0
    // to 17.0.
    InstallScene({&columns[0], &columns[1], &columns[2], &columns[3], &ground, &ball, &disc},
                 light, {-60, kCameraPos, FixLiteral(10.0), FixLiteral(17.0), &rays});
}

void Scene5::Animate()
{
    TurnFloorTexture();
    sceneShift = kShiftAmplitude * FixSin(kSlideRate * sceneClock);
    PlaceColumnSet(basePositions);
    light.position.z = sceneShift;
}

void Scene5::StepClock()
{
    // The clock runs -60, -64, -68 and so on, so the slide's sine argument goes -120, -128, -136.
    sceneClock += kClockStep;
}

void Scene5::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
