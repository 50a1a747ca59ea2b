// Scene 4: a mirror ball falls with growing speed among four turning columns
// onto a disc on a large square floor; the set slides along z, the floor
// textures turn and the light sinks slowly.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class Scene4 : public Scene {
public:
    Scene4();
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
    Fixed fallSpeed = 0;          // ball's drop per frame; the heights themselves accumulate
};
