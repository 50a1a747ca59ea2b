// A scene: one small animated world. Start installs it into the render state;
// Frame animates it and renders one frame into the frame buffer.
#pragma once

#include "math/vec3.h"

class Scene {
public:
    virtual void Start() {}
    virtual void Frame() {}

protected:
    ~Scene() = default;  // scenes live for the whole run; never deleted through this interface
};

// Rotation about the y axis by an angle in 1/1024 turns; angle 0 copies base.
void RotateAboutY(Vec3& out, const Vec3& base, int angle);
