// Scene 3: three mirror spheres orbit a matte core whose radius pulses
// between 1.0 and 2.0, inside a textured sphere seen from within; the orbit
// plane tumbles as it turns.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene.h"

class Scene3 : public Scene {
public:
    Scene3();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    // The core's radius swings by half a unit about this, kPulseRate times
    // as fast as the clock turns the orbiters.
    static constexpr Fixed kCoreRadius = FixLiteral(1.5);
    static constexpr int kPulseRate = 2;

    Vec3 basePositions[3];        // orbiters before the frame's turn and tilt
    RayTable rays;
    Material materials[3];        // core, dome, orbiters
    Sphere orbiters[3];
    Sphere core;
    SphereInside dome;
    Light light;
};
