// One thread's own copies of the frame's objects and lights. The shapes keep
// scratch in themselves (a cylinder's ray and surface offsets, a light's
// last occluder), so threads that traced the installed objects together
// would write over each other's; each traces its copies instead. Copies are
// made into storage held here, by each shape's own class: no allocation.
#pragma once

#include <cstddef>

#include "primitives/primitive.h"
#include "state/render_state.h"

class FrameObjects {
public:
    // Copies objects[0 .. objectCount - 1] and lights[0 .. lightCount - 1] as
    // the render state holds them now (after their PrepareFrame). An object
    // of a class the tracer does not know is shared, not copied.
    void CopyInstalled();
    // Puts the lights' occluder caches back as they were copied.
    void ResetLights();

    Primitive* objects[kMaxObjects] = {};
    int objectCount = 0;
    Light lights[kMaxLights];
    int lightCount = 0;

private:
    static constexpr size_t kSlotBytes = 256;
    alignas(64) unsigned char storage[kMaxObjects][kSlotBytes];
    Light copiedLights[kMaxLights];
};
