// The eight scenes as one owner for the whole run. Members are declared in
// the order the scenes must be constructed (each constructor overwrites the
// camera globals, so the last one built, Scene4, leaves its camera there);
// the playlist gives them in playing order. Construct only after
// SetupProjection.
#pragma once

#include "scenes/scene1.h"
#include "scenes/scene2.h"
#include "scenes/scene3.h"
#include "scenes/scene4.h"
#include "scenes/scene5.h"
#include "scenes/scene6.h"
#include "scenes/scene7.h"
#include "scenes/scene8.h"

constexpr int kSceneCount = 8;
constexpr int kFramesPerScene = 35;

struct SceneSet {
    Scene5 scene5;
    Scene8 scene8;
    Scene6 scene6;
    Scene3 scene3;
    Scene2 scene2;
    Scene1 scene1;
    Scene7 scene7;
    Scene4 scene4;

    Scene* const playlist[kSceneCount] = {&scene1, &scene2, &scene3, &scene4,
                                          &scene5, &scene6, &scene7, &scene8};
};
