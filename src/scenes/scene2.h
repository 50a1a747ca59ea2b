// Scene 2: a ladder of rods above a textured floor plane in a textured
// tunnel. Everything sways sideways and drifts toward the camera; the light
// swings back and forth along the tunnel and follows the sway.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene.h"

class Scene2 : public Scene {
public:
    Scene2();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    // The motion's terms: angles turn this many times as fast as the clock.
    static constexpr int kSwayRate = 4;
    static constexpr int kLightTurnRate = 16;
    // Centre of the light's swing, ahead of the drifting ladder.
    static constexpr Fixed kLightLead = FixLiteral(4.0);

    Vec3 basePositions[7];        // registered objects' positions as Start found them
    Vec3 lightBase;
    RayTable rays;
    Material materials[2];        // rods, floor and tunnel
    Plane ground;
    TubeZ tube;
    CylinderZ rails[2];
    CylinderX bars[3];
    Light light;
};
