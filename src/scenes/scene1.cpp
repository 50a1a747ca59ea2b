/*
 * Builds a cage of eight rods inside a textured tunnel and animates it. Start registers the rods
 * and then the tunnel, and records their installed positions as bases. Each Frame has Animate
 * rebuild every position from its base plus sceneShift and a shared bob, then renders, then has
 * StepClock lower the shift and the clock. Start must come before Frame, since Animate reads the
 * bases and objectCount that Start sets up.
 */
#include "scenes/scene1.h"

#include "assets/shade_table.h"
#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Fixed kRodRadius = FixLiteral(0.3);
constexpr Fixed kHigh = FixLiteral(1.4);
constexpr Fixed kLow = FixLiteral(-1.35);
constexpr Vec3 kCameraPos = {FixLiteral(0.9), FixLiteral(-2.3), FixLiteral(-3.0)};
// In 16.16 raw units, 40000 is about 0.61 and each frame's 3000 about 0.046, so after 100 frames
// sceneShift is -260000, about -3.97.
constexpr Fixed kStartShift = 40000;
constexpr Fixed kShiftStep = 3000;
constexpr int kClockStep = 4;

}  // namespace

Scene1::Scene1()
{
    materials[0] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase, .textured = 1};

    Configure(tube, {0, 0, 0}, FixLiteral(4.0), &materials[1]);
    // The tunnel is not a caster, so no shadow query ever tests it.
    tube.castsShadow = 0;
    Configure(rails[0], {kHigh, kHigh, 0}, kRodRadius, &materials[0]);
    Configure(rails[1], {-kHigh, kHigh, 0}, kRodRadius, &materials[0]);
    Configure(rails[2], {kHigh, kLow, 0}, kRodRadius, &materials[0]);
    Configure(rails[3], {-kHigh, kLow, 0}, kRodRadius, &materials[0]);
    Configure(bars[0], {0, kHigh, FixLiteral(2.0)}, kRodRadius, &materials[0]);
    Configure(bars[1], {0, kHigh, FixLiteral(6.0)}, kRodRadius, &materials[0]);
    Configure(bars[2], {0, kLow, FixLiteral(2.0)}, kRodRadius, &materials[0]);
    Configure(bars[3], {0, kLow, FixLiteral(6.0)}, kRodRadius, &materials[0]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {0, 0, kFixedOne};
    lightBase = light.position;

    rays = BuildSceneCamera({0, FixLiteral(1.0), FixLiteral(4.0)}, kCameraPos, 0);
}

void Scene1::Start()
{
    InstallScene({&rails[0], &rails[1], &rails[2], &rails[3], &bars[0], &bars[1], &bars[2], &bars[3], &tube},
                 light, {0, kCameraPos, FixLiteral(7.0), FixLiteral(12.0), &rays});
    // Bases come from where the objects stand now, not from the constructor.
    for (int i = 0; i < objectCount; ++i)
        basePositions[i] = objects[i]->position;
    sceneShift = kStartShift;
}

void Scene1::Animate()
{
    const Fixed bob = FixSin(kBobRate * sceneClock);
    for (int i = 0; i < objectCount; ++i) {
        Vec3& position = objects[i]->position;
        position = basePositions[i];
        position.z += sceneShift;
        position.y += bob;
    }
    // The fixed lightBase is turned at eight times the clock, then the light is placed kLightLead
    // ahead of the cage and bobs with it; at clock 0 the base is copied, so z is 1 + shift + 4
    // units.
    RotateAboutY(light.position, lightBase, kLightTurnRate * sceneClock);
    light.position.z += sceneShift + kLightLead;
    light.position.y += bob;
}

void Scene1::StepClock()
{
    sceneShift -= kShiftStep;
    sceneClock -= kClockStep;
}

void Scene1::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
