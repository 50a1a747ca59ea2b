// Scenes: the Scene interface, RotateAboutY and the eight animated worlds.
// Each scene owns its primitives, materials, light, animation state and
// primary-ray table (allocated once in its constructor) for the whole run.
// Start installs a scene into the render state; Frame moves its objects from
// the scene clock, renders, and steps the clock. Nothing is allocated after
// construction.
#pragma once

#include "scenes/scene.h"
#include "scenes/scene_set.h"
