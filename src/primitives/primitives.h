// The primitives folder owns the Primitive interface, the Material and Light
// records and the eleven shape classes: horizontal surfaces (Plane, Square,
// Disc), spheres (Sphere, SphereInside), vertical cylinders (CylinderY,
// ColumnY, TubeY) and horizontal cylinders (CylinderX, CylinderZ, TubeZ).
// Scenes own the objects; the renderer reaches them through `objects`.
#pragma once

#include "primitives/primitive.h"
#include "primitives/plane.h"
#include "primitives/sphere.h"
#include "primitives/vertical_cylinders.h"
#include "primitives/horizontal_cylinders.h"
