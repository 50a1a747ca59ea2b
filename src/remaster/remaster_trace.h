// The remaster's ray shading: the exact tracer's nearest hit, lighting,
// shadows, mirror bounce, fog and fade, point by point, with every piece of
// scratch held by the tracer itself (one per thread) and the texture
// coordinates returned with the point instead of written to the shared
// grids. A point's result depends on its direction alone: the shadow test
// asks the light's last occluder first only to be quick, and it counts only
// as a shadow caster would, so the answer never depends on which point a
// thread traced before.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"
#include "remaster/frame_objects.h"
#include "render/shadow_culling.h"

struct TracedPoint {
    int32_t shade = 0;  // shade-table index (untextured) or light level (textured, low 8 bits)
    int32_t hit = -1;   // hit code, as the exact tracer's
    Fixed u = 0;        // texture coordinates, texel units; 0 where the surface is untextured
    Fixed v = 0;
};

class RemasterTracer {
public:
    // Takes this frame's objects and lights as installed, the frame's
    // shadow bounds (kept by the caller for the whole frame) and its fade, in
    // light levels (fractional between two of the timeline's frames).
    void BeginFrame(const LightShadowCulling* shadowBounds, double fade);
    // Puts the light caches back, so that a tile's result never depends on
    // the tile before it.
    void BeginTile() { frame.ResetLights(); }

    // The primary ray along dir, of which only the objects candidates[0 ..
    // count - 1] (descending indices) can be hit: its culling cell's list.
    TracedPoint Trace(const Vec3& dir, const uint8_t* candidates, int count);

    int64_t traces = 0;  // points traced since the counter was last cleared

private:
    bool Shadowed(Light& light, const LightShadowCulling& cull, Fixed dist, int excludeIndex);
    Fixed LightHitPoint(const Primitive& obj, const Material& mat, int excludeIndex, bool ambientOnly);
    Fixed TraceReflected(const Vec3& origin, const Vec3& dir, int excludeIndex);
    void TextureAt(Primitive& obj, TracedPoint& out);

    FrameObjects frame;
    const LightShadowCulling* shadowBounds = nullptr;
    int fadeLevels = 0;  // the fade in whole light levels, as the exact tracer takes it
    Vec3 hitPoint = {0, 0, 0};
    Vec3 hitNormal = {0, 0, 0};
    Vec3 lightVec = {0, 0, 0};
    Vec3 lightDir = {0, 0, 0};
    int shadeFlags = 0;
    int reflectHitIndex = -1;
};
