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

    // Calls act(live's scene, a's, b's) for the scene at `position`, typed.
    template <typename Act>
    static void WithThree(SceneCopies& live, const SceneCopies& a, const SceneCopies& b, int position, Act act)
    {
        switch (position) {
        case 0: act(live.scene1, a.scene1, b.scene1); break;
        case 1: act(live.scene2, a.scene2, b.scene2); break;
        case 2: act(live.scene3, a.scene3, b.scene3); break;
        case 3: act(live.scene4, a.scene4, b.scene4); break;
        case 4: act(live.scene5, a.scene5, b.scene5); break;
        case 5: act(live.scene6, a.scene6, b.scene6); break;
        case 6: act(live.scene7, a.scene7, b.scene7); break;
        case 7: act(live.scene8, a.scene8, b.scene8); break;
        default: break;
        }
    }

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
