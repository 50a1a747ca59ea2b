/*
 * Copies the render-state globals that a scene's Start and its frames write into this object and
 * back, field by field. A caller can Capture, install another scene, then Restore the earlier one.
 * Only the pointers are copied, so changes made in between to the objects, lights or tables they
 * name remain.
 */
#include "state/installed_scene.h"

#include <algorithm>

void InstalledScene::Capture()
{
    // All kMaxObjects slots are copied, including stale ones past objectCount, so Restore puts
    // back the exact array.
    std::copy_n(::objects, kMaxObjects, objects);
    objectCount = ::objectCount;
    std::copy_n(::lights, kMaxLights, lights);
    lightCount = ::lightCount;
    cameraPos = ::cameraPos;
    rayTable = ::rayTable;
    rayTileRanges = ::rayTileRanges;
    activeView = ::activeView;
    backgroundShade = ::backgroundShade;
    farDistance = ::farDistance;
    fogStart = ::fogStart;
    fogScale = ::fogScale;
    activeTexture = ::activeTexture;
    activeShadeTable = ::activeShadeTable;
    sceneClock = ::sceneClock;
    sceneShift = ::sceneShift;
    texRotCos = ::texRotCos;
    texRotSin = ::texRotSin;
    fadeLevel = ::fadeLevel;
    fadeStep = ::fadeStep;
}

void InstalledScene::Restore() const
{
    std::copy_n(objects, kMaxObjects, ::objects);
    ::objectCount = objectCount;
    std::copy_n(lights, kMaxLights, ::lights);
    ::lightCount = lightCount;
    ::cameraPos = cameraPos;
    ::rayTable = rayTable;
    ::rayTileRanges = rayTileRanges;
    ::activeView = activeView;
    ::backgroundShade = backgroundShade;
    ::farDistance = farDistance;
    ::fogStart = fogStart;
    ::fogScale = fogScale;
    ::activeTexture = activeTexture;
    ::activeShadeTable = activeShadeTable;
    ::sceneClock = sceneClock;
    ::sceneShift = sceneShift;
    ::texRotCos = texRotCos;
    ::texRotSin = texRotSin;
    ::fadeLevel = fadeLevel;
    ::fadeStep = fadeStep;
}
