/*
 * Sets up the four columns once and moves the shared set each frame. ConfigureColumns keeps each
 * column's configured position as its base, and PlaceColumnSet turns those bases by sceneClock,
 * which needs the columns registered as objects 0 to 3.
 */
#include "scenes/column_set.h"

#include "math/trig.h"
#include "state/render_state.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene.h"
#include "scenes/scene_build.h"

void ConfigureColumns(CylinderY (&columns)[4], Vec3 (&columnBases)[4], Material* material)
{
    constexpr Vec3 kPlaces[4] = {{FixLiteral(-2.5), FixLiteral(-3.0), FixLiteral(-2.5)},
                                 {FixLiteral(2.5), FixLiteral(-1.0), FixLiteral(-2.5)},
                                 {FixLiteral(2.5), FixLiteral(2.0), FixLiteral(2.5)},
                                 {FixLiteral(-2.5), FixLiteral(5.0), FixLiteral(2.5)}};
    for (int i = 0; i < 4; ++i) {
        Configure(columns[i], kPlaces[i], FixLiteral(0.5), material);
        columns[i].receivesShadow = 0;
        columnBases[i] = columns[i].position;
    }
}

void TurnFloorTexture()
{
    texRotCos = FixCos(-sceneClock);
    texRotSin = FixSin(-sceneClock);
}

void PlaceColumnSet(const Vec3 (&columnBases)[4])
{
    for (int i = 0; i < 4; ++i) {
        Vec3& position = objects[i]->position;
        // Each frame turns the fixed base, never last frame's position, so rounding does not build
        // up from frame to frame.
        RotateAboutY(position, columnBases[i], sceneClock);
        position.z += sceneShift;
    }
    for (int i = 4; i < objectCount; ++i)
        objects[i]->position.z = sceneShift;
}
