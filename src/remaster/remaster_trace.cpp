#include "remaster/remaster_trace.h"

#include <bit>
#include <cmath>

#include "primitives/direct_calls.h"
#include "render/shading.h"
#include "render/trace.h"
#include "state/render_state.h"

namespace {

template <typename Shape>
concept HasTextureCoordinates = requires(Shape& shape, const Vec3& point, Fixed& u, Fixed& v) {
    shape.TextureCoordinates(point, u, v);
};

} // namespace

void RemasterTracer::BeginFrame(const LightShadowCulling* bounds, double fade)
{
    frame.CopyInstalled();
    shadowBounds = bounds;
    fadeLevels = static_cast<int>(std::lround(fade));
}

void RemasterTracer::TextureAt(Primitive& obj, TracedPoint& out)
{
    WithConcreteClass(obj, [this, &out](auto& shape) {
        if constexpr (HasTextureCoordinates<decltype(shape)>)
            shape.TextureCoordinates(hitPoint, out.u, out.v);
    });
}

// Any shadow caster but the surface itself, between the point and the light.
bool RemasterTracer::Shadowed(Light& light, const LightShadowCulling& cull, Fixed dist, int excludeIndex)
{
    const uint32_t mayHit = ShadowMayHit(cull, lightVec, lightDir);
    const int cached = light.lastOccluder;
    const bool cacheCounts = cached >= 0 && cached < frame.objectCount && cached != excludeIndex &&
                             frame.objects[cached]->castsShadow;
    if (cacheCounts && (mayHit >> cached & 1)) {
        const Fixed t = DirectIntersect(*frame.objects[cached], &hitPoint, &lightDir);
        if (t > 0 && t < dist) return true;
    }
    uint32_t left = cull.casters & mayHit;
    if (excludeIndex >= 0 && excludeIndex < kMaxObjects) left &= ~(1u << excludeIndex);
    if (cacheCounts) left &= ~(1u << cached);
    while (left != 0) {
        const int i = std::bit_width(left) - 1;
        left &= ~(1u << i);
        const Fixed t = DirectIntersect(*frame.objects[i], &hitPoint, &lightDir);
        if (t > 0 && t < dist) {
            light.lastOccluder = i;
            return true;
        }
    }
    return false;
}

Fixed RemasterTracer::LightHitPoint(const Primitive& obj, const Material& mat, int excludeIndex, bool ambientOnly)
{
    Fixed sum = 0;
    for (int l = frame.lightCount - 1; l >= 0; --l) {
        Light& light = frame.lights[l];
        if (!ambientOnly) {
            VecSub(lightVec, light.position, hitPoint);
            lightDir = lightVec;
            const Fixed dist = VecNormalize(lightDir);
            const Fixed ndl = VecDot(lightDir, hitNormal);
            bool lit = ndl > 0;
            if (lit && obj.receivesShadow)
                lit = !Shadowed(light, shadowBounds[l], dist, excludeIndex);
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

Fixed RemasterTracer::TraceReflected(const Vec3& origin, const Vec3& dir, int excludeIndex)
{
    reflectHitIndex = kHitNone;
    shadeFlags = kHitMirror;
    Fixed best = -1;
    int nearest = kHitNone;
    for (int i = frame.objectCount - 1; i >= 0; --i) {
        if (i == excludeIndex) continue;
        const Fixed t = DirectIntersect(*frame.objects[i], &origin, &dir);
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
    Primitive& obj = *frame.objects[reflectHitIndex];
    const Material& mat = *obj.material;
    VecSet(hitPoint, origin.x + FixMul(best, dir.x), origin.y + FixMul(best, dir.y), origin.z + FixMul(best, dir.z));
    obj.NormalAt(&hitNormal, &hitPoint);
    if (mat.textured) shadeFlags += kHitTextured;
    const Fixed sum = LightHitPoint(obj, mat, reflectHitIndex, false);
    return ApplyFog(sum, best);
}

TracedPoint RemasterTracer::Trace(const Vec3& dir, const uint8_t* candidates, int candidateCount)
{
    ++traces;
    Fixed best = -1;
    int nearest = kHitNone;
    for (int n = 0; n < candidateCount; ++n) {
        const int i = candidates[n];
        const Fixed t = DirectIntersectPrimary(*frame.objects[i], &dir);
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }

    TracedPoint out;
    reflectHitIndex = kHitNone;
    shadeFlags = 0;
    if (nearest == kHitNone || best > farDistance) {
        out.shade = ClampShade(backgroundShade);
        return out;
    }
    Primitive& obj = *frame.objects[nearest];
    const Material& mat = *obj.material;
    VecSet(hitPoint, FixMul(dir.x, best), FixMul(dir.y, best), FixMul(dir.z, best));
    VecAdd(hitPoint, hitPoint, cameraPos);
    obj.NormalAt(&hitNormal, &hitPoint);
    if (mat.textured) shadeFlags = kHitTextured;

    Fixed sum;
    if (mat.reflective) {
        Vec3 reversed;
        MirrorAbout(hitNormal, reversed, dir);
        const Vec3 origin = hitPoint;
        const Vec3 reflected = hitNormal;
        sum = TraceReflected(origin, reflected, nearest);
        shadeFlags += reflectHitIndex;
    } else {
        sum = LightHitPoint(obj, mat, nearest, obj.noLighting != 0);
    }
    out.hit = nearest + shadeFlags;

    sum = ApplyFog(sum, best);
    int level = (sum >> 16) - fadeLevels;
    if (level < 0) level = 0;

    if (mat.textured > 0) TextureAt(obj, out);
    if (!mat.reflective) {
        out.shade = ClampShade(level + mat.colourBase);
        return out;
    }
    if (reflectHitIndex < 0) {
        out.shade = ClampShade(level);
        return out;
    }
    Primitive& seen = *frame.objects[reflectHitIndex];
    if (seen.material->textured > 0) TextureAt(seen, out);
    out.shade = ClampShade(level + seen.material->colourBase);
    return out;
}
