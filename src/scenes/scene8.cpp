#include "scenes/scene8.h"

#include "assets/shade_table.h"
#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Fixed kSpiralRadius = FixLiteral(1.5);
constexpr Fixed kTopHeight = FixLiteral(-2.0);
constexpr Fixed kStepHeight = FixLiteral(3.0);
// A base that sinks below the bottom is lifted by the spiral's full height,
// six steps of 3.0, so the spacing survives the wrap.
constexpr Fixed kBottom = FixLiteral(-20.0);
constexpr Fixed kWrapLift = FixLiteral(18.0);
constexpr Vec3 kCameraPos = {0, FixLiteral(-16.0), FixLiteral(-1.5)};
constexpr int kRollAngle = 768;       // three quarters of a turn about the view direction
constexpr Fixed kSinkSpeed = FixLiteral(0.35);
constexpr int kClockStep = 14;

}  // namespace

Scene8::Scene8()
{
    materials[0] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase, .textured = 1};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase};

    Configure(tube, {0, 0, 0}, FixLiteral(2.0), &materials[0]);
    tube.castsShadow = 0;
    // Angles 0, 170, 341, 512, 682, 853: a sixth of a turn apart, fraction dropped.
    for (int k = 0; k < 6; ++k) {
        const int angle = k * 1024 / 6;
        Configure(spheres[k],
                  {FixMul(kSpiralRadius, FixCos(angle)), kTopHeight - kStepHeight * k,
                   FixMul(kSpiralRadius, FixSin(angle))},
                  FixLiteral(0.5), &materials[1]);
        spheres[k].receivesShadow = 0;
        basePositions[k] = spheres[k].position;
    }

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {FixLiteral(0.6), FixLiteral(-13.0), FixLiteral(0.8)};

    rays = BuildSceneCamera({0, FixLiteral(-8.0), 0}, kCameraPos, kRollAngle);
}

void Scene8::Start()
{
    InstallScene({&tube, &spheres[0], &spheres[1], &spheres[2], &spheres[3], &spheres[4], &spheres[5]},
                 light, {100, kCameraPos, FixLiteral(8.0), FixLiteral(15.0), &rays});
    sceneShift = 0;
    sinkSpeed = kSinkSpeed;
}

void Scene8::Animate()
{
    // Each sphere is drawn where its base stood before this frame's sinking.
    for (int k = 0; k < 6; ++k) {
        RotateAboutY(objects[k + 1]->position, basePositions[k], sceneClock);
        Fixed& height = basePositions[k].y;
        height -= sinkSpeed;
        if (height < kBottom)
            height += kWrapLift;
    }
}

void Scene8::StepClock()
{
    sceneClock += kClockStep;
}

void Scene8::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
