// Scene 8: six spheres form a spiral staircase inside a textured vertical
// tube; the camera looks up the tube, turned a quarter turn about its view.
// The spiral turns and sinks endlessly, each sphere that drops below the
// bottom reappearing at the top.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class Scene8 : public Scene {
public:
    Scene8();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    Vec3 basePositions[6];        // spheres before the frame's turn; y carries the sinking
    RayTable rays;
    Material materials[2];        // tube, spheres
    Sphere spheres[6];
    TubeY tube;
    Light light;
    Fixed sinkSpeed = 0;          // the spiral's drop per frame
};
