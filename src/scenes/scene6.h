// Scene 6: the mirror ball half sunk in a wide textured disc among the four
// circling columns, seen close, low and from the other side; no square floor.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class Scene6 : public Scene {
public:
    Scene6();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    // The set slides along z by kShiftAmplitude times the sine of
    // kSlideRate times the clock.
    static constexpr int kShiftAmplitude = 1;
    static constexpr int kSlideRate = 2;

    Vec3 basePositions[4];        // columns before the frame's turn
    RayTable rays;
    Material materials[2];        // mirror, textured
    Sphere ball;
    Disc disc;
    CylinderY columns[4];
    Light light;
};
