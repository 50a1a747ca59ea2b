// The eight scenes as they were built, to put one back before it plays again.
// In a straight run a scene is untouched until its Start and then carries its
// motion from frame to frame (heights, speeds, the light's last occluder), so
// replaying it after it has played needs it exactly as constructed. Copies
// share the scenes' ray tables; their pointers (materials, occluders) still
// name the members of the live set they were copied from, which is what the
// live set needs back.
#pragma once

#include "scenes/scene_set.h"

class SceneCopies {
public:
    explicit SceneCopies(const SceneSet& built);

    // Puts the scene at playlist position `position` (0 to 7) back as it was
    // built, or as it was at the last Keep.
    void Reset(SceneSet& scenes, int position) const;
    // Takes the scene at `position` as it is now, for a later Reset.
    void Keep(const SceneSet& scenes, int position);

    // The copies as scenes of their own, played unseen: the scene at
    // `position` put back from `kept`, started (installed into the render
    // state), and moved one frame at a time as its Frame moves it, without
    // rendering.
    void ResetFrom(const SceneCopies& kept, int position);
    void Start(int position);
    void Animate(int position);
    void StepClock(int position);

private:
    // Calls act(scene) on this set's scene at `position`.
    template <typename Act>
    void WithOwn(int position, Act act);

    // Calls copy(live, kept) on the scene at `position` in both sets.
    template <typename Live, typename Kept, typename Copy>
    static void WithScene(Live& scenes, Kept& copies, int position, Copy copy);

    Scene1 scene1;
    Scene2 scene2;
    Scene3 scene3;
    Scene4 scene4;
    Scene5 scene5;
    Scene6 scene6;
    Scene7 scene7;
    Scene8 scene8;
};
