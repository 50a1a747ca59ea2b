/*
 * Builds the shared set's materials, objects, light and camera once in the constructor; Install
 * registers the four columns first, then the ball and the disc, together with the camera settings.
 */
#include "scenes/close_columns.h"

#include "scenes/column_set.h"
#include "scenes/fixed_literal.h"
#include "scenes/scene_build.h"
#include "scenes/scene_install.h"

namespace {

constexpr Vec3 kCameraPos = {0, FixLiteral(1.5), FixLiteral(4.5)};

}  // namespace

CloseColumnsScene::CloseColumnsScene()
{
    materials[0] = {.reflective = 1};
    materials[1] = {.ambient = FixLiteral(15.0), .diffuse = FixLiteral(150.0), .textured = 1};

    Configure(ball, {0, 0, 0}, FixLiteral(1.5), &materials[0]);
    ball.receivesShadow = 0;
    Configure(disc, {0, 0, 0}, FixLiteral(6.0), &materials[1]);
    disc.castsShadow = 0;
    ConfigureColumns(columns, basePositions, &materials[1]);

    light.ambient = kFixedOne;
    light.intensity = FixLiteral(0.7);
    light.position = {0, FixLiteral(5.0), 0};

    rays = BuildSceneCamera({0, 0, 0}, kCameraPos, 0);
}

void CloseColumnsScene::Install()
{
    // This layout, with columns at 0 to 3 and the ball and disc from 4 on, is the one
    // PlaceColumnSet expects when it moves the set.
    InstallScene({&columns[0], &columns[1], &columns[2], &columns[3], &ball, &disc},
                 light, {-56, kCameraPos, FixLiteral(10.0), FixLiteral(17.0), &rays});
}
