// Scene 2: a ladder of rods above a textured floor plane in a textured
// tunnel. Everything sways sideways and drifts toward the camera; the light
// swings back and forth along the tunnel and follows the sway.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class Scene2 : public Scene {
public:
    Scene2();
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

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
