/*
 * Builds a ladder of rods over a floor plane inside a textured tunnel and animates it as Scene 1
 * does. Start registers the plane first and the tunnel last and records the installed positions as
 * bases. Animate rebuilds each position from its base plus sceneShift along z and a shared
 * sideways sway, and StepClock lowers the shift and the clock after each render.
 */
#include "scenes/scene2.h"

#include "assets/shade_table.h"
#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Fixed kRodRadius = FixLiteral(0.3);
constexpr Fixed kRailX = FixLiteral(1.7);
constexpr Fixed kRodHeight = FixLiteral(0.95);
constexpr Vec3 kCameraPos = {FixLiteral(-0.7), FixLiteral(3.0), FixLiteral(-3.0)};
// Raw 80000 is about 1.22 units and the step of 6000 about 0.092, twice Scene 1's drift per frame.
constexpr Fixed kStartShift = 80000;
constexpr Fixed kShiftStep = 6000;
constexpr int kClockStep = 4;

}  // namespace

Scene2::Scene2()
{
    materials[0] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase, .textured = 1};

    // The plane keeps the height 0 its constructor latched: no SetSize here.
    ground.position = {0, 0, 0};
    ground.material = &materials[1];
    // The floor is left out of every shadow query.
    ground.castsShadow = 0;
    Configure(tube, {0, 0, 0}, FixLiteral(4.0), &materials[1]);
    tube.castsShadow = 0;
    Configure(rails[0], {kRailX, kRodHeight, 0}, kRodRadius, &materials[0]);
    Configure(rails[1], {-kRailX, kRodHeight, 0}, kRodRadius, &materials[0]);
    Configure(bars[0], {0, kRodHeight, FixLiteral(2.0)}, kRodRadius, &materials[0]);
    Configure(bars[1], {0, kRodHeight, FixLiteral(6.0)}, kRodRadius, &materials[0]);
    Configure(bars[2], {0, kRodHeight, FixLiteral(10.0)}, kRodRadius, &materials[0]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {0, FixLiteral(2.0), FixLiteral(-2.0)};
    lightBase = light.position;

    rays = BuildSceneCamera({0, 0, FixLiteral(6.0)}, kCameraPos, 0);
}

void Scene2::Start()
{
    InstallScene({&ground, &rails[0], &rails[1], &bars[0], &bars[1], &bars[2], &tube},
                 light, {0, kCameraPos, FixLiteral(10.0), FixLiteral(17.0), &rays});
    // Bases come from where the objects stand now, not from the constructor.
    for (int i = 0; i < objectCount; ++i)
        basePositions[i] = objects[i]->position;
    sceneShift = kStartShift;
}

void Scene2::Animate()
{
    const Fixed sway = FixSin(kSwayRate * sceneClock);
    for (int i = 0; i < objectCount; ++i) {
        Vec3& position = objects[i]->position;
        position = basePositions[i];
        position.z += sceneShift;
        position.x += sway;
    }
    Vec3 swing;
    RotateAboutY(swing, lightBase, kLightTurnRate * sceneClock);
    // Only z of the turned base is kept. With base (0, 2, -2) it is -2 cos of the angle, so the
    // light swings 2 units either side of shift + kLightLead along z at height 2, and x follows
    // the sway; at clock 0, z = shift + 2 units.
    light.position = {sway, lightBase.y, swing.z + sceneShift + kLightLead};
}

void Scene2::StepClock()
{
    sceneShift -= kShiftStep;
    sceneClock -= kClockStep;
}

void Scene2::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
