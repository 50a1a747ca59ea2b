// Everything a scene's Start and its motion write into the render state: the
// objects and lights, camera, fog, texture, tables, clock and fade. Captured
// and put back whole, so that a second player of the scenes (the remaster)
// can install its own copies for a frame and leave the first player's scene
// exactly as it found it.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"
#include "state/render_state.h"

class InstalledScene {
public:
    void Capture();
    void Restore() const;

private:
    Primitive* objects[kMaxObjects] = {};
    int objectCount = 0;
    Light* lights[kMaxLights] = {};
    int lightCount = 0;
    Vec3 cameraPos = {0, 0, 0};
    const Vec3* rayTable = nullptr;
    const RayRange* rayTileRanges = nullptr;
    CameraView activeView;
    int backgroundShade = 0;
    Fixed farDistance = -1;
    Fixed fogStart = -1;
    Fixed fogScale = 0;
    const uint8_t* activeTexture = nullptr;
    const uint16_t* activeShadeTable = nullptr;
    int sceneClock = 0;
    Fixed sceneShift = 0;
    Fixed texRotCos = 0;
    Fixed texRotSin = 0;
    int fadeLevel = 0;
    int fadeStep = 0;
};
