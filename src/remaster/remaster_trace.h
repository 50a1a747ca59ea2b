// The remaster's ray shading: the exact tracer's nearest hit, lighting,
// shadows, mirror bounce, fog and fade, point by point, with every piece of
// scratch held by the tracer itself (one per thread) and the colour's terms
// returned with the point instead of written to the shared grids. Which
// object a ray hits, and which lights its shadow rays find blocked, are the
// fixed-point queries' answers, so hit codes are the exact tracer's; the
// distance, point, normal, light and fog of that hit are taken again in
// doubles (precise_hit.h says why), giving a fractional light level.
// A point's result depends on its direction alone: the shadow test asks the
// light's last occluder first only to be quick, and it counts only as a
// shadow caster would, so the answer never depends on which point a thread
// traced before.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"
#include "remaster/frame_objects.h"
#include "remaster/precise_hit.h"
#include "render/shadow_culling.h"

struct TracedPoint {
    int32_t hit = -1;    // hit code, as the exact tracer's
    int32_t level = 0;   // light level with kLevelFraction fraction bits, 0 .. kMaxLevel
    int32_t entry = 0;   // shade-table entry (0 .. 255) of an untextured point; textured: TexturedEntry
    Fixed u = 0;         // texture coordinates, texel units, of a textured point
    Fixed v = 0;
};

// A textured point's entry: negative, and the same for two points only when
// they see the same shape by the same way (directly, or in the same mirror),
// so that the difference of their coordinates is the texture's footprint.
constexpr int32_t TexturedEntry(int hitIndex, int seenIndex) { return -1 - (hitIndex * kMaxObjects + seenIndex); }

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
    // A texture's footprint is not taken here: the fills take it from the
    // coordinates of the points around (tile_render.h).
    TracedPoint Trace(const Vec3& dir, const uint8_t* candidates, int count);

    int64_t traces = 0;  // points traced since the counter was last cleared

private:
    struct Surface {
        int index = -1;
        DVec point, normal;
    };

    bool Shadowed(Light& light, const LightShadowCulling& cull, Fixed dist, int excludeIndex);
    double LightAt(const Primitive& obj, const Material& mat, const Surface& at, bool ambientOnly);
    double TraceReflected(const DVec& origin, const DVec& dir, int excludeIndex, Surface& seen);
    double Fog(double sum, double distance) const;
    void TextureCoordinates(Primitive& obj, const DVec& point, Fixed& u, Fixed& v);

    FrameObjects frame;
    const LightShadowCulling* shadowBounds = nullptr;
    double fade = 0;
    DVec camera;
    double fogStartD = 0, farDistanceD = 0, fogScaleD = 0;
    // The fixed-point operands of the shadow queries.
    Vec3 hitPoint = {0, 0, 0};
    Vec3 lightVec = {0, 0, 0};
    Vec3 lightDir = {0, 0, 0};
    int shadeFlags = 0;
    int reflectHitIndex = -1;
};
