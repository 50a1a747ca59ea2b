#include "scenes/scene_copies.h"

SceneCopies::SceneCopies(const SceneSet& built)
    : scene1(built.scene1), scene2(built.scene2), scene3(built.scene3), scene4(built.scene4),
      scene5(built.scene5), scene6(built.scene6), scene7(built.scene7), scene8(built.scene8)
{
}

void SceneCopies::Reset(SceneSet& scenes, int position) const
{
    switch (position) {
    case 0: scenes.scene1 = scene1; break;
    case 1: scenes.scene2 = scene2; break;
    case 2: scenes.scene3 = scene3; break;
    case 3: scenes.scene4 = scene4; break;
    case 4: scenes.scene5 = scene5; break;
    case 5: scenes.scene6 = scene6; break;
    case 6: scenes.scene7 = scene7; break;
    case 7: scenes.scene8 = scene8; break;
    default: break;
    }
}

void SceneCopies::Keep(const SceneSet& scenes, int position)
{
    switch (position) {
    case 0: scene1 = scenes.scene1; break;
    case 1: scene2 = scenes.scene2; break;
    case 2: scene3 = scenes.scene3; break;
    case 3: scene4 = scenes.scene4; break;
    case 4: scene5 = scenes.scene5; break;
    case 5: scene6 = scenes.scene6; break;
    case 6: scene7 = scenes.scene7; break;
    case 7: scene8 = scenes.scene8; break;
    default: break;
    }
}
