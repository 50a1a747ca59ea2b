/*
 * Builds and animates the falling-ball scene. The constructor sets up the primitives, materials,
 * light and ray table once. Start installs them and zeroes fallSpeed. Each Frame calls Animate,
 * renders, then moves sceneClock by 4. The slide, the column placement and the light's z come from
 * the clock, while the ball's and the light's heights carry on from the frame before.
 */
#include "scenes/scene4.h"

#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/column_set.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Vec3 kCameraPos = {0, FixLiteral(6.0), FixLiteral(-8.5)};
constexpr Fixed kGravity = 800;       // added to fallSpeed every frame
constexpr Fixed kLightSink = 800;     // the light's drop per frame
// The clock moves 4 per frame, so the slide's sine argument, kSlideRate times the clock, moves 8
// per frame.
constexpr int kClockStep = 4;

}  // namespace

Scene4::Scene4()
{
    materials[0] = {.reflective = 1};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .textured = 1};

    Configure(ground, {0, 0, 0}, FixLiteral(10.0), &materials[1]);
    ground.castsShadow = 0;
    Configure(ball, {0, FixLiteral(7.5), 0}, FixLiteral(1.5), &materials[0]);
    ball.receivesShadow = 0;
    Configure(disc, {0, FixLiteral(0.5), 0}, FixLiteral(4.15), &materials[1]);
    ConfigureColumns(columns, basePositions, &materials[1]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {0, FixLiteral(12.0), 0};

    rays = BuildSceneCamera({0, FixLiteral(0.5), 0}, kCameraPos, 0);
}

void Scene4::Start()
{
    InstallScene({&columns[0], &columns[1], &columns[2], &columns[3], &ground, &ball, &disc},
                 light, {-60, kCameraPos, FixLiteral(10.0), FixLiteral(17.0), &rays});
    // Only the speed is zeroed here; the ball's y and the light's y keep whatever earlier frames
    // left in them.
    fallSpeed = 0;
}

void Scene4::Animate()
{
    TurnFloorTexture();
    sceneShift = kShiftAmplitude * FixSin(kSlideRate * sceneClock);
    PlaceColumnSet(basePositions);
    light.position.z = sceneShift;
    // Heights are not rebuilt from a base: they carry on from the last frame.
    fallSpeed += kGravity;
    // The speed grows before the move, so frame 1 drops the ball 800 raw and frame 2 drops it
    // 1600; after n frames it has fallen 800*n*(n+1)/2, which is 504000 raw after 35.
    ball.position.y -= fallSpeed;
    light.position.y -= kLightSink;
}

void Scene4::StepClock()
{
    sceneClock += kClockStep;
}

void Scene4::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    // The clock steps after the render, so frame 1 is drawn at the -60 that Start installs and
    // frame 2 at -56.
    StepClock();
}
