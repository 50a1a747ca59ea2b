// What one frame leaves behind for the next. A grid point that a frame does
// not trace keeps its texture coordinates, shade and hit code from whichever
// earlier frame traced it last, and the stamps that say "traced in this
// frame" wrap every 256 frames, so a frame depends on every frame before it,
// across scene changes. Seeking therefore restores this state as a straight
// run had it, and plays on from there. Scene objects carry their own motion;
// scenes/scene_copies.h puts them back.
#pragma once

#include <cstdint>
#include <memory>

#include "math/fixed.h"
#include "math/vec3.h"

class RenderHistory {
public:
    // Allocates the copy (about 1 MB) up front, so capturing during
    // playback never allocates.
    RenderHistory();

    // Copies the five grids and every render-state variable a frame reads
    // before writing it. The grids must be attached.
    void Capture();
    // Puts them back, as they were at Capture.
    void Restore() const;

private:
    std::unique_ptr<Fixed[]> u, v;
    std::unique_ptr<int32_t[]> shade, hit;
    std::unique_ptr<uint8_t[]> stamp;
    int32_t frameStamp = 0;
    int sceneClock = 0;
    Fixed sceneShift = 0;
    Fixed texRotCos = 0, texRotSin = 0;
    int fadeLevel = 0;
    Vec3 hitPoint{}, hitNormal{}, lightVec{}, lightDir{}, reversedDir{};
    int shadeFlags = 0, hitIndex = 0, reflectHitIndex = -1;
};
