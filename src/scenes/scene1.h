// Scene 1: a cage of eight thin rods inside a textured tunnel. Cage and tunnel
// bob up and down and drift toward the camera; the light circles ahead.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene.h"

class Scene1 : public Scene {
public:
    Scene1();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock; the two halves are
    // callable alone so the motion can be followed without rendering.
    void Animate();
    void StepClock();

    // The motion's terms: angles turn this many times as fast as the clock.
    static constexpr int kBobRate = 2;
    static constexpr int kLightTurnRate = 8;
    // The light circles this far ahead of the drifting cage.
    static constexpr Fixed kLightLead = FixLiteral(4.0);

    Vec3 basePositions[9];        // registered objects' positions as Start found them
    Vec3 lightBase;
    RayTable rays;
    Material materials[2];        // rods, tunnel
    TubeZ tube;
    CylinderZ rails[4];
    CylinderX bars[4];
    Light light;
};
