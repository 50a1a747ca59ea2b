// Scene 5: the set of Scene 4 with the mirror ball resting half sunk in the
// disc and the light at a fixed height; the columns circle the other way.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class Scene5 : public Scene {
public:
    Scene5();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    // The set slides along z by kShiftAmplitude times the sine of
    // kSlideRate times the clock.
    static constexpr int kShiftAmplitude = 3;
    static constexpr int kSlideRate = 2;

    Vec3 basePositions[4];        // columns before the frame's turn
    RayTable rays;
    Material materials[2];        // mirror, textured
    Sphere ball;
    Disc disc;
    Square ground;
    CylinderY columns[4];
    Light light;
};
