#include "render/trace.h"

#include <bit>

#include "primitives/direct_calls.h"
#include "render/primary_culling.h"
#include "render/shading.h"
#include "state/render_state.h"
#include "render/shadow_culling.h"

namespace {

// Cached occluder first, whatever its flags; then the shadow casters from the
// last down, stopping at the first one in the way, which becomes the cache.
// The cache usually answers at once; non-casters cost no query.
bool Shadowed(Light& light, Fixed dist, int excludeIndex)
{
    const int cached = light.lastOccluder;
    // A cache from a scene with more objects would name a stale entry.
    if (cached >= 0 && cached < objectCount) {
        const Fixed t = objects[cached]->Intersect(&hitPoint, &lightDir);
        if (t > 0 && t < dist) return true;
    }
    for (int i = objectCount - 1; i >= 0; --i) {
        Primitive* candidate = objects[i];
        if (i == excludeIndex || i == cached || !candidate->castsShadow) continue;
        const Fixed t = candidate->Intersect(&hitPoint, &lightDir);
        if (t > 0 && t < dist) {
            light.lastOccluder = i;
            return true;
        }
    }
    return false;
}

// The same test, skipping every query that the light's bounds prove to miss;
// the queries left are made in the same order.
bool ShadowedCulled(Light& light, const LightShadowCulling& cull, Fixed dist, int excludeIndex)
{
    const uint32_t mayHit = ShadowMayHit(cull, lightVec, lightDir);
    const int cached = light.lastOccluder;
    if (cached >= 0 && cached < objectCount && (mayHit >> cached & 1)) {
        const Fixed t = objects[cached]->Intersect(&hitPoint, &lightDir);
        if (t > 0 && t < dist) return true;
    }
    // An excluded index or a cache outside 0..15 leaves the set as it is.
    uint32_t left = cull.casters & mayHit;
    if (excludeIndex >= 0 && excludeIndex < kMaxObjects) left &= ~(1u << excludeIndex);
    if (cached >= 0 && cached < kMaxObjects) left &= ~(1u << cached);
    while (left != 0) {
        const int i = std::bit_width(left) - 1;  // highest first
        left &= ~(1u << i);
        const Fixed t = objects[i]->Intersect(&hitPoint, &lightDir);
        if (t > 0 && t < dist) {
            light.lastOccluder = i;
            return true;
        }
    }
    return false;
}

// Ambient plus attenuated diffuse light at hitPoint from every light, last
// first. Each light that gives no diffuse light adds kHitUnlit to shadeFlags,
// except on an object that takes ambient light only. kCulled: the shadow
// tests use the bounds PrepareShadowCulling made for this frame.
template <bool kCulled>
Fixed LightHitPoint(const Primitive& obj, const Material& mat, int excludeIndex, bool ambientOnly)
{
    Fixed sum = 0;
    for (int l = lightCount - 1; l >= 0; --l) {
        Light& light = *lights[l];
        if (!ambientOnly) {
            // Both globals written from one local: copying lightVec to lightDir
            // reads back what was just stored, a stall where it compiles to one
            // wide load after narrow stores (the web build did).
            Vec3 toLight;
            VecSub(toLight, light.position, hitPoint);
            lightVec = toLight;
            lightDir = toLight;
            const Fixed dist = VecNormalize(lightDir);
            const Fixed ndl = VecDot(lightDir, hitNormal);
            bool lit = ndl > 0;
            if (lit && obj.receivesShadow) {
                lit = kCulled ? !ShadowedCulled(light, shadowCulling[l], dist, excludeIndex)
                              : !Shadowed(light, dist, excludeIndex);
            }
            if (!lit) {
                shadeFlags += kHitUnlit;
            } else {
                sum += DiffuseLight(mat, light, ndl, dist);
            }
        }
        sum += FixMul(mat.ambient, light.ambient);
    }
    return sum;
}

template <bool kCulled>
Fixed TraceReflectedRay(const Vec3* origin, const Vec3* dir, int excludeIndex);

// Shading of the primary ray's nearest hit (distance best, object nearest).
template <bool kCulled>
inline int ShadePrimary(const Vec3* dir, int x, int y, Fixed best, int nearest)
{
    reflectHitIndex = kHitNone;
    shadeFlags = 0;
    hitIndex = nearest;
    if (hitIndex == kHitNone || best > farDistance) {
        hitIndex = kHitNone;
        return ClampShade(backgroundShade);
    }

    const int index = hitIndex;
    Primitive& obj = *objects[index];
    const Material& mat = *obj.material;
    VecSet(hitPoint, FixMul(dir->x, best), FixMul(dir->y, best), FixMul(dir->z, best));
    VecAdd(hitPoint, hitPoint, cameraPos);
    obj.NormalAt(&hitNormal, &hitPoint);
    if (mat.textured) shadeFlags = kHitTextured;

    Fixed sum;
    if (mat.reflective) {
        MirrorAbout(hitNormal, reversedDir, *dir);
        sum = TraceReflectedRay<kCulled>(&hitPoint, &hitNormal, index);
        // TraceReflected replaced shadeFlags: the mirror's own texture flag is gone.
        shadeFlags += reflectHitIndex;
    } else {
        sum = LightHitPoint<kCulled>(obj, mat, index, obj.noLighting != 0);
    }
    hitIndex = index + shadeFlags;

    // On a mirror path this is the second fog, by the primary distance.
    sum = ApplyFog(sum, best);
    int level = (sum >> 16) - fadeLevel;
    if (level < 0) level = 0;

    const int gridIndex = x + kGridWidth * y;
    if (mat.textured > 0) obj.MapTexture(gridIndex, &hitPoint);
    if (!mat.reflective) return ClampShade(level + mat.colourBase);
    if (reflectHitIndex < 0) return ClampShade(level);
    Primitive& seen = *objects[reflectHitIndex];
    if (seen.material->textured > 0) seen.MapTexture(gridIndex, &hitPoint);
    return ClampShade(level + seen.material->colourBase);
}

template <bool kCulled>
Fixed TraceReflectedRay(const Vec3* origin, const Vec3* dir, int excludeIndex)
{
    reflectHitIndex = kHitNone;
    shadeFlags = kHitMirror;

    // One bounce only, with the general query; the mirror never tests itself.
    Fixed best = -1;
    int nearest = kHitNone;
    for (int i = objectCount - 1; i >= 0; --i) {
        if (i == excludeIndex) continue;
        const Fixed t = objects[i]->Intersect(origin, dir);
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }
    reflectHitIndex = nearest;
    if (reflectHitIndex == kHitNone || best > farDistance) {
        reflectHitIndex = kHitNone;
        return backgroundShade;
    }

    Primitive& obj = *objects[reflectHitIndex];
    const Material& mat = *obj.material;
    // origin may be hitPoint itself: each component reads only its own.
    VecSet(hitPoint, origin->x + FixMul(best, dir->x), origin->y + FixMul(best, dir->y),
           origin->z + FixMul(best, dir->z));
    obj.NormalAt(&hitNormal, &hitPoint);
    if (mat.textured) shadeFlags += kHitTextured;

    // A reflected hit is always lit, noLighting or not; a mirror seen in a
    // mirror is lit like any other surface.
    const Fixed sum = LightHitPoint<kCulled>(obj, mat, reflectHitIndex, false);
    return ApplyFog(sum, best);
}

} // namespace

int TracePrimary(const Vec3* dir, int x, int y)
{
    // Nearest hit, last object first: a tie keeps the higher index. Fast
    // because IntersectPrimary uses the terms PrepareFrame stored per frame
    // and is called directly, inlined, on the object's own class.
    Fixed best = -1;
    int nearest = kHitNone;
    for (int i = objectCount - 1; i >= 0; --i) {
        const Fixed t = DirectIntersectPrimary(*objects[i], dir);
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }
    return ShadePrimary<false>(dir, x, y, best, nearest);
}

int TracePrimaryCulled(const Vec3* dir, int x, int y)
{
    // The same scan over the tile's candidates, still in descending order;
    // the objects left out would all have returned less than 1.
    const CullCandidates& list = CullCandidatesAt(x, y);
    // Local copies: the virtual fallback could write to memory, so the
    // compiler would read the list again on every turn.
    const int count = list.count;
    const uint8_t* const candidates = list.index;
    Fixed best = -1;
    int nearest = kHitNone;
    for (int n = 0; n < count; ++n) {
        const int i = candidates[n];
        const Fixed t = DirectIntersectPrimary(*objects[i], dir);
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }
    return ShadePrimary<true>(dir, x, y, best, nearest);
}

Fixed TraceReflected(const Vec3* origin, const Vec3* dir, int excludeIndex)
{
    return TraceReflectedRay<false>(origin, dir, excludeIndex);
}
