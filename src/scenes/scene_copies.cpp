/*
 * Holds a second full set of the eight scenes and copies single scenes between it and a live
 * SceneSet, or another SceneCopies, chosen by playlist position. Each copy is a whole-object
 * assignment, so the pointers inside a scene keep naming what they named in its source. Start,
 * Animate and StepClock drive this set's own scenes, so a copy can be played forward without
 * rendering.
 */
#include "scenes/scene_copies.h"

SceneCopies::SceneCopies(const SceneSet& built)
    : scene1(built.scene1), scene2(built.scene2), scene3(built.scene3), scene4(built.scene4),
      scene5(built.scene5), scene6(built.scene6), scene7(built.scene7), scene8(built.scene8)
{
}

template <typename Live, typename Kept, typename Copy>
void SceneCopies::WithScene(Live& scenes, Kept& copies, int position, Copy copy)
{
    // Positions follow the playlist, not SceneSet's declaration order. Any position outside 0 to 7
    // does nothing.
    switch (position) {
    case 0: copy(scenes.scene1, copies.scene1); break;
    case 1: copy(scenes.scene2, copies.scene2); break;
    case 2: copy(scenes.scene3, copies.scene3); break;
    case 3: copy(scenes.scene4, copies.scene4); break;
    case 4: copy(scenes.scene5, copies.scene5); break;
    case 5: copy(scenes.scene6, copies.scene6); break;
    case 6: copy(scenes.scene7, copies.scene7); break;
    case 7: copy(scenes.scene8, copies.scene8); break;
    default: break;
    }
}

void SceneCopies::Reset(SceneSet& scenes, int position) const
{
    WithScene(scenes, *this, position, [](auto& live, const auto& kept) { live = kept; });
}

void SceneCopies::Keep(const SceneSet& scenes, int position)
{
    WithScene(scenes, *this, position, [](const auto& live, auto& kept) { kept = live; });
}

template <typename Act>
void SceneCopies::WithOwn(int position, Act act)
{
    switch (position) {
    case 0: act(scene1); break;
    case 1: act(scene2); break;
    case 2: act(scene3); break;
    case 3: act(scene4); break;
    case 4: act(scene5); break;
    case 5: act(scene6); break;
    case 6: act(scene7); break;
    case 7: act(scene8); break;
    default: break;
    }
}

void SceneCopies::ResetFrom(const SceneCopies& kept, int position)
{
    WithScene(*this, kept, position, [](auto& own, const auto& other) { own = other; });
}

void SceneCopies::Start(int position)
{
    // Start is called through the Scene interface and rewrites the render state with this copy's
    // objects, light and ray table.
    WithOwn(position, [](Scene& scene) { scene.Start(); });
}

void SceneCopies::Animate(int position)
{
    // Animate is declared on each scene class, not on Scene, so the lambda takes auto& to reach
    // the concrete type.
    WithOwn(position, [](auto& scene) { scene.Animate(); });
}

void SceneCopies::StepClock(int position)
{
    WithOwn(position, [](auto& scene) { scene.StepClock(); });
}
