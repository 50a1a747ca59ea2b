// The range a set of ray directions spans, component by component: what a
// shape's culling bound is tested against, whoever measured the rays.
#pragma once

#include "math/fixed.h"

// Inclusive range of each component (x, y, z) of a tile's ray directions.
struct RayRange {
    Fixed lo[3];
    Fixed hi[3];
};
