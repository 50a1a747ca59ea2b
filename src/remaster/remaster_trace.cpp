/*
 * Traces single primary rays in double precision against this tracer's copy of the installed
 * objects. Each call returns a palette entry, a fixed-point light level, hit flags and texture
 * coordinates. BeginFrame must run before a frame's traces: it copies the installed scene and
 * fixes camera, fog and fade. Trace finds the nearest candidate with the fixed-point
 * intersections, then refines distance and normal in doubles. It then lights the surface through
 * LightAt or follows one mirror bounce through TraceReflected. The scratch members hitPoint,
 * lightVec, lightDir, shadeFlags and reflectHitIndex carry values between these calls.
 */
#include "remaster/remaster_trace.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "primitives/direct_calls.h"
#include "remaster/remaster_colour.h"
#include "render/shading.h"
#include "render/trace.h"
#include "state/render_state.h"

namespace {

// Only shapes with this member get texture coordinates; for others, TextureCoordinates leaves u
// and v as they were.
template <typename Shape>
concept HasTextureCoordinates = requires(Shape& shape, const Vec3& point, Fixed& u, Fixed& v) {
    shape.TextureCoordinates(point, u, v);
};

constexpr double kAttenuationScale = kAttenuationFactor * kFixedUnit;
constexpr double kAttenuationStart = kAttenuationOffset * kFixedUnit;

// A zero vector comes back unchanged instead of being divided by zero.
DVec Unit(const DVec& v)
{
    const double length = Length(v);
    return length > 0 ? v * (1 / length) : v;
}

// Mirrors dir about a unit normal. For example, (0,-1,0) against (0,1,0) gives (0,1,0).
DVec Reflect(const DVec& dir, const DVec& normal) { return dir - normal * (2 * Dot(normal, dir)); }

} // namespace

void RemasterTracer::BeginFrame(const LightShadowCulling* bounds, double frameFade)
{
    frame.CopyInstalled();
    // Only the pointer is kept, so the array must outlive the frame's traces.
    shadowBounds = bounds;
    fade = frameFade;
    camera = ToDouble(cameraPos);
    fogStartD = ToDouble(fogStart);
    farDistanceD = ToDouble(farDistance);
    // The fog's slope exactly, not its 16.16 reciprocal: the exact one
    // steps by a light level over a few pixels of a distant floor.
    fogScaleD = farDistanceD > fogStartD ? 1 / (farDistanceD - fogStartD) : ToDouble(fogScale);
}

void RemasterTracer::TextureCoordinates(Primitive& obj, const DVec& point, Fixed& u, Fixed& v)
{
    // The double point is rounded to fixed point, as the exact shapes take it.
    const Vec3 at = ToFixed(point);
    WithConcreteClass(obj, [&at, &u, &v](auto& shape) {
        if constexpr (HasTextureCoordinates<decltype(shape)>) {
            // A column's coordinates read the offset its NormalAt leaves.
            Vec3 normal;
            shape.NormalAt(&normal, &at);
            shape.TextureCoordinates(at, u, v);
        }
    });
}

// Any shadow caster but the surface itself, between the point and the light.
bool RemasterTracer::Shadowed(Light& light, const LightShadowCulling& cull, Fixed dist, int excludeIndex)
{
    // Bit i of mayHit allows object i; the light's last occluder is tried first and then left out
    // of the scan, so it is never intersected twice.
    const uint32_t mayHit = ShadowMayHit(cull, lightVec, lightDir);
    const int cached = light.lastOccluder;
    const bool cacheCounts = cached >= 0 && cached < frame.objectCount && cached != excludeIndex &&
                             frame.objects[cached]->castsShadow;
    if (cacheCounts && (mayHit >> cached & 1)) {
        const Fixed t = DirectIntersect(*frame.objects[cached], &hitPoint, &lightDir);
        if (t > 0 && t < dist) return true;
    }
    uint32_t left = cull.casters & mayHit;
    // The bound check keeps the shift below 32 bits; a negative index excludes nothing.
    if (excludeIndex >= 0 && excludeIndex < kMaxObjects) left &= ~(1u << excludeIndex);
    if (cacheCounts) left &= ~(1u << cached);
    while (left != 0) {
        // Casters are tested from the highest index down.
        const int i = std::bit_width(left) - 1;
        left &= ~(1u << i);
        const Fixed t = DirectIntersect(*frame.objects[i], &hitPoint, &lightDir);
        if (t > 0 && t < dist) {
            // Remembered per light, so the next point's test for this light tries this caster
            // first.
            light.lastOccluder = i;
            return true;
        }
    }
    return false;
}

// The exact LightHitPoint's sum, in light levels.
double RemasterTracer::LightAt(const Primitive& obj, const Material& mat, const Surface& at, bool ambientOnly)
{
    double sum = 0;
    const double ambient = ToDouble(mat.ambient);
    const double diffuse = ToDouble(mat.diffuse);
    bool pointRounded = false;
    // Ambient is added for every light, even one that is unlit or skipped by ambientOnly.
    for (int l = frame.lightCount - 1; l >= 0; --l) {
        Light& light = frame.lights[l];
        if (!ambientOnly) {
            const DVec toLight = ToDouble(light.position) - at.point;
            const double dist = Length(toLight);
            // One division a light: the cosine's and the attenuation's together.
            const double along = Dot(toLight, at.normal);
            bool lit = along > 0;
            if (lit && obj.receivesShadow) {
                // The point is rounded once per call and shared by every light's shadow test.
                if (!pointRounded) {
                    hitPoint = ToFixed(at.point);
                    pointRounded = true;
                }
                lightVec = ToFixed(toLight);
                lightDir = ToFixed(toLight * (1 / dist));
                lit = !Shadowed(light, shadowBounds[l], ToFixed(dist), at.index);
            }
            if (!lit) {
                // kHitUnlit is added once per unlit light, not set once.
                shadeFlags += kHitUnlit;
            } else {
                // along / dist is the cosine, so this term is diffuse * intensity * cosine /
                // ((dist + start) * scale).
                sum += diffuse * ToDouble(light.intensity) * along / (dist * (dist + kAttenuationStart) * kAttenuationScale);
            }
        }
        sum += ambient * ToDouble(light.ambient);
    }
    return sum;
}

double RemasterTracer::Fog(double sum, double distance) const
{
    if (distance <= fogStartD) return sum;
    // The light falls linearly to zero at farDistance. For example, with start 100 and far 200, a
    // sum at distance 150 is halved, and beyond 200 it is clamped to 0.
    return std::max(0.0, sum * (farDistanceD - distance) * fogScaleD);
}

double RemasterTracer::TraceReflected(const DVec& origin, const DVec& dir, int excludeIndex, Surface& seen)
{
    reflectHitIndex = kHitNone;
    // Overwrites the flags set by Trace, which then adds the index of the object the mirror shows.
    shadeFlags = kHitMirror;
    const Vec3 o = ToFixed(origin), d = ToFixed(dir);
    Fixed best = -1;
    int nearest = kHitNone;
    for (int i = frame.objectCount - 1; i >= 0; --i) {
        if (i == excludeIndex) continue;
        const Fixed t = DirectIntersect(*frame.objects[i], &o, &d);
        // t >= 1 rejects misses and hits at or behind the origin, so the reflected ray cannot find
        // the mirror's own point.
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }
    reflectHitIndex = nearest;
    if (reflectHitIndex == kHitNone || best > farDistance) {
        reflectHitIndex = kHitNone;
        return ToDouble(backgroundShade);
    }
    Primitive& obj = *frame.objects[reflectHitIndex];
    const Material& mat = *obj.material;
    // The fixed-point distance is refined to a double before the point and normal are derived from
    // it.
    const double t = PreciseDistance(obj, origin, dir, best);
    seen.index = reflectHitIndex;
    seen.point = origin + dir * t;
    seen.normal = PreciseNormal(obj, seen.point);
    if (mat.textured) shadeFlags += kHitTextured;
    return Fog(LightAt(obj, mat, seen, false), t);
}

TracedPoint RemasterTracer::Trace(const Vec3& fixedDir, const uint8_t* candidates, int candidateCount)
{
    ++traces;
    Fixed best = -1;
    int nearest = kHitNone;
    for (int n = 0; n < candidateCount; ++n) {
        const int i = candidates[n];
        const Fixed t = DirectIntersectPrimary(*frame.objects[i], &fixedDir);
        if (t >= 1 && (best < 0 || t < best)) {
            best = t;
            nearest = i;
        }
    }

    TracedPoint out;
    reflectHitIndex = kHitNone;
    shadeFlags = 0;
    if (nearest == kHitNone || best > farDistance) {
        // The clamped shade splits into entry and level. For example, 0x0340 gives entry 3 and
        // level 0x40 shifted by kLevelFraction.
        const int shade = ClampShade(backgroundShade);
        out.entry = shade >> 8;
        out.level = (shade & 255) << kLevelFraction;
        return out;
    }
    Primitive& obj = *frame.objects[nearest];
    const Material& mat = *obj.material;
    const DVec dir = Unit(ToDouble(fixedDir));
    const double t = PreciseDistance(obj, camera, dir, best);
    Surface surface;
    surface.index = nearest;
    surface.point = camera + dir * t;
    surface.normal = PreciseNormal(obj, surface.point);
    if (mat.textured) shadeFlags = kHitTextured;

    double sum;
    Surface seen;
    if (mat.reflective) {
        sum = TraceReflected(surface.point, Unit(Reflect(dir, surface.normal)), nearest, seen);
        // The reflected object's index, or kHitNone, is folded into the flags, and out.hit then
        // adds them to the mirror's index.
        shadeFlags += reflectHitIndex;
    } else {
        sum = LightAt(obj, mat, surface, obj.noLighting != 0);
    }
    out.hit = nearest + shadeFlags;

    const double level = std::clamp(Fog(sum, t) - fade, 0.0, 255.0);
    // The level, clamped to 0 to 255, is rounded to kLevelFraction fractional bits.
    out.level = static_cast<int32_t>(level * (1 << kLevelFraction) + 0.5);

    // The colour comes from what is seen: the surface, or what its mirror shows.
    const Material* shown = &mat;
    if (mat.reflective) {
        // A mirror that shows only background takes entry 0.
        if (reflectHitIndex < 0) {
            out.entry = 0;
            return out;
        }
        shown = frame.objects[reflectHitIndex]->material;
    }
    if (!shown->textured) {
        out.entry = std::clamp(shown->colourBase >> 8, 0, 255);
        return out;
    }
    const int seenIndex = mat.reflective ? reflectHitIndex : nearest;
    // The entry depends both on the object hit and on the object whose texture is shown.
    out.entry = TexturedEntry(nearest, seenIndex);
    const Surface& seenSurface = mat.reflective ? seen : surface;
    // A zero texture value means untextured, so this branch takes only negative values.
    if (shown->textured <= 0) {
        out.u = out.v = 0x8000;  // texel 0's centre, as the exact fill's texel 0
        return out;
    }
    TextureCoordinates(*frame.objects[seenIndex], seenSurface.point, out.u, out.v);
    return out;
}
