// The close, low view of the mirror ball half sunk in a wide textured disc
// among the four circling columns, with no square floor: Scenes 6 and 7
// build the same objects, light and camera and install them alike; they
// differ only in how they move them.
#pragma once

#include "primitives/primitives.h"
#include "render/ray_table.h"
#include "scenes/scene.h"

class CloseColumnsScene : public Scene {
public:
    Vec3 basePositions[4];        // columns before the frame's turn
    RayTable rays;
    Material materials[2];        // mirror, textured
    Sphere ball;
    Disc disc;
    CylinderY columns[4];
    Light light;

protected:
    CloseColumnsScene();
    ~CloseColumnsScene() = default;
    // Installs the objects, light and camera into the render state.
    void Install();
};
