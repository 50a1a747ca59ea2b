// What the renderer benchmarks need before a frame can be drawn: the frame
// buffer and grids, the default data set's textures and shade tables, the
// projection, and the eight scenes (built once, with their ray tables).
#pragma once

#include "scenes/scene_set.h"

// Sets everything up on the first call; later calls point the render state
// at the same buffers again, zeroed, and return the same scenes.
SceneSet& BenchScenes();
