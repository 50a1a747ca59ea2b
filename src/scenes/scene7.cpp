#include "scenes/scene7.h"

#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/column_set.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Vec3 kCameraPos = {0, FixLiteral(1.5), FixLiteral(4.5)};
constexpr int kRestFrames = 13;       // the ball starts to speed up once more frames have played
constexpr Fixed kLift = 1000;         // added to riseSpeed every frame after the rest
constexpr Fixed kLightRise = 900;     // the light's climb per frame
constexpr int kClockStep = -4;

}  // namespace

Scene7::Scene7()
{
    materials[0] = {.reflective = 1};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .textured = 1};

    Configure(ball, {0, 0, 0}, FixLiteral(1.5), &materials[0]);
    ball.receivesShadow = 0;
    Configure(disc, {0, 0, 0}, FixLiteral(6.0), &materials[1]);
    disc.castsShadow = 0;
    ConfigureColumns(columns, basePositions, &materials[1]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {0, FixLiteral(5.0), 0};

    rays = BuildSceneCamera({0, 0, 0}, kCameraPos, 0);
}

void Scene7::Start()
{
    InstallScene({&columns[0], &columns[1], &columns[2], &columns[3], &ball, &disc},
                 light, {-56, kCameraPos, FixLiteral(10.0), FixLiteral(17.0), &rays});
    riseSpeed = 0;
    riseFrames = 0;
}

void Scene7::Animate()
{
    TurnFloorTexture();
    sceneShift = kShiftAmplitude * FixSin(kSlideRate * sceneClock);
    PlaceColumnSet(basePositions);
    light.position.z = sceneShift;
    // Heights are not rebuilt from a base: they carry on from the last frame.
    // The ball moves by last frame's speed before this frame's speed-up.
    riseFrames += 1;
    ball.position.y += riseSpeed;
    if (riseFrames > kRestFrames)
        riseSpeed += kLift;
    light.position.y += kLightRise;
}

void Scene7::StepClock()
{
    sceneClock += kClockStep;
}

void Scene7::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
