/*
 * Builds three mirror orbiters on a circle of radius 2.2 about a pulsing core, inside a textured
 * dome, and animates them. Start registers the three orbiters first, then the core and the dome.
 * Animate turns each orbiter's fixed base about y by the clock and then about x against it, and
 * resizes the core. StepClock raises the clock after each render.
 */
#include "scenes/scene3.h"

#include "assets/shade_table.h"
#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Fixed kOrbitRadius = FixLiteral(2.2);
constexpr Vec3 kCameraPos = {FixLiteral(2.0), FixLiteral(2.0), FixLiteral(-5.0)};
constexpr int kClockStep = 20;

// Turns p about the x axis; angle 0 leaves it exactly as it is.
void RotateAboutX(Vec3& p, int angle)
{
    if (angle == 0)
        return;
    const Fixed c = FixCos(angle);
    const Fixed s = FixSin(angle);
    // Both new values come from the old y and z, so both are computed before either is written.
    const Fixed y = FixMul(c, p.y) + FixMul(s, p.z);
    const Fixed z = FixMul(c, p.z) - FixMul(s, p.y);
    p.y = y;
    p.z = z;
}

}  // namespace

Scene3::Scene3()
{
    materials[0] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .colourBase = kPaleGoldBase};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(125.0), .colourBase = kPaleGoldBase, .textured = 1};
    materials[2] = {.reflective = 1, .colourBase = kPaleGoldBase};

    Configure(dome, {0, 0, 0}, FixLiteral(8.0), &materials[1]);
    dome.castsShadow = 0;
    // Evenly spaced on the circle: angles 0, 341 and 682 (the fraction dropped).
    for (int k = 0; k < 3; ++k) {
        const int angle = k * 1024 / 3;
        Configure(orbiters[k], {FixMul(kOrbitRadius, FixCos(angle)), 0, FixMul(kOrbitRadius, FixSin(angle))},
                  FixLiteral(0.5), &materials[2]);
        // When one orbiter is seen in another's mirror, LightHitPoint lights it with no shadow
        // queries.
        orbiters[k].receivesShadow = 0;
        basePositions[k] = orbiters[k].position;
    }
    Configure(core, {0, 0, 0}, kCoreRadius, &materials[0]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.6);
    light.position = {0, FixLiteral(5.0), FixLiteral(-5.0)};

    rays = BuildSceneCamera({0, 0, 0}, kCameraPos, 0);
}

void Scene3::Start()
{
    InstallScene({&orbiters[0], &orbiters[1], &orbiters[2], &core, &dome},
                 light, {0, kCameraPos, FixLiteral(23.5), FixLiteral(28.5), &rays});
    sceneShift = 0;
}

void Scene3::Animate()
{
    for (int k = 0; k < 3; ++k) {
        Vec3 p;
        RotateAboutY(p, basePositions[k], sceneClock);
        RotateAboutX(p, -sceneClock);
        // This writes through objects[k], which holds orbiters[k] only because Start registers
        // them first.
        objects[k]->position = p;
    }
    // The arithmetic shift halves toward minus infinity: a sine of -1 raw gives 98303.
    core.SetSize(kCoreRadius + (FixSin(kPulseRate * sceneClock) >> 1));
}

void Scene3::StepClock()
{
    // At 20 per frame the turn about y takes 1024 / 20, about 51 frames per circle; sceneShift
    // stays 0.
    sceneClock += kClockStep;
}

void Scene3::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
