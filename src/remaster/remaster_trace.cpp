#include "remaster/remaster_trace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "primitives/direct_calls.h"
#include "remaster/remaster_colour.h"
#include "render/shading.h"
#include "render/trace.h"
#include "state/render_state.h"

namespace {

template <typename Shape>
concept HasTextureCoordinates = requires(Shape& shape, const Vec3& point, Fixed& u, Fixed& v) {
    shape.TextureCoordinates(point, u, v);
};

constexpr double kAttenuationScale = kAttenuationFactor * kFixedUnit;
constexpr double kAttenuationStart = kAttenuationOffset * kFixedUnit;
constexpr float kFlatLod = -16;  // a texture with no coordinates: one texel everywhere

DVec Unit(const DVec& v)
{
    const double length = Length(v);
    return length > 0 ? v * (1 / length) : v;
}

// Where the ray (origin, dir) meets the plane through point with this
// normal; the point itself when the ray runs along the plane.
DVec OnTangentPlane(const DVec& origin, const DVec& dir, const DVec& point, const DVec& normal)
{
    const double across = Dot(dir, normal);
    if (std::abs(across) < 1e-9) return point;
    return origin + dir * (Dot(point - origin, normal) / across);
}

// log2 to about 0.01, enough to pick a mip level: the float's exponent and
// a parabola through its mantissa. The library's is a call per point.
float RoughLog2(float x)
{
    // memcpy, not std::bit_cast: the page's C++ library has no bit_cast.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;  // 1 .. 2
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    return exponent + (mantissa - 1) * (1.694f - 0.347f * mantissa);
}

DVec Reflect(const DVec& dir, const DVec& normal) { return dir - normal * (2 * Dot(normal, dir)); }

} // namespace

void RemasterTracer::BeginFrame(const LightShadowCulling* bounds, double frameFade)
{
    frame.CopyInstalled();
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

void RemasterTracer::TextureAt(const Surface& at, const DVec& rightPoint, const DVec& downPoint, TracedPoint& out)
{
    Primitive& obj = *frame.objects[at.index];
    if (obj.material->textured <= 0) {
        out.u = out.v = 0x8000;  // texel 0's centre, as the exact fill's texel 0
        out.lod = kFlatLod;
        return;
    }
    TextureCoordinates(obj, at.point, out.u, out.v);
    Fixed u[2], v[2];
    TextureCoordinates(obj, rightPoint, u[0], v[0]);
    TextureCoordinates(obj, downPoint, u[1], v[1]);
    double widest = 0;
    for (int k = 0; k < 2; ++k) {
        const double du = ToDouble(u[k] - out.u), dv = ToDouble(v[k] - out.v);
        widest = std::max(widest, du * du + dv * dv);
    }
    out.lod = widest > 0 ? 0.5f * RoughLog2(static_cast<float>(widest)) : kFlatLod;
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

// The exact LightHitPoint's sum, in light levels.
double RemasterTracer::LightAt(const Primitive& obj, const Material& mat, const Surface& at, bool ambientOnly)
{
    double sum = 0;
    const double ambient = ToDouble(mat.ambient);
    const double diffuse = ToDouble(mat.diffuse);
    bool pointRounded = false;
    for (int l = frame.lightCount - 1; l >= 0; --l) {
        Light& light = frame.lights[l];
        if (!ambientOnly) {
            const DVec toLight = ToDouble(light.position) - at.point;
            const double dist = Length(toLight);
            // One division a light: the cosine's and the attenuation's together.
            const double along = Dot(toLight, at.normal);
            bool lit = along > 0;
            if (lit && obj.receivesShadow) {
                if (!pointRounded) {
                    hitPoint = ToFixed(at.point);
                    pointRounded = true;
                }
                lightVec = ToFixed(toLight);
                lightDir = ToFixed(toLight * (1 / dist));
                lit = !Shadowed(light, shadowBounds[l], ToFixed(dist), at.index);
            }
            if (!lit) {
                shadeFlags += kHitUnlit;
            } else {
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
    return std::max(0.0, sum * (farDistanceD - distance) * fogScaleD);
}

double RemasterTracer::TraceReflected(const DVec& origin, const DVec& dir, int excludeIndex, Surface& seen)
{
    reflectHitIndex = kHitNone;
    shadeFlags = kHitMirror;
    const Vec3 o = ToFixed(origin), d = ToFixed(dir);
    Fixed best = -1;
    int nearest = kHitNone;
    for (int i = frame.objectCount - 1; i >= 0; --i) {
        if (i == excludeIndex) continue;
        const Fixed t = DirectIntersect(*frame.objects[i], &o, &d);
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
    const double t = PreciseDistance(obj, origin, dir, best);
    seen.index = reflectHitIndex;
    seen.point = origin + dir * t;
    seen.normal = PreciseNormal(obj, seen.point);
    if (mat.textured) shadeFlags += kHitTextured;
    return Fog(LightAt(obj, mat, seen, false), t);
}

TracedPoint RemasterTracer::Trace(const Vec3& fixedDir, const Vec3& right, const Vec3& down,
                                  const uint8_t* candidates, int candidateCount)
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
        shadeFlags += reflectHitIndex;
    } else {
        sum = LightAt(obj, mat, surface, obj.noLighting != 0);
    }
    out.hit = nearest + shadeFlags;

    const double level = std::clamp(Fog(sum, t) - fade, 0.0, 255.0);
    out.level = static_cast<int32_t>(level * (1 << kLevelFraction) + 0.5);

    // The colour comes from what is seen: the surface, or what its mirror shows.
    const Material* shown = &mat;
    if (mat.reflective) {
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
    out.entry = -1;
    // The texture's footprint: where the neighbouring pixels' rays meet the
    // seen surface's tangent plane, by way of the mirror's where there is one.
    // Unnormalised: a ray meets a plane at the same point whatever its length.
    const DVec rightDir = ToDouble(right), downDir = ToDouble(down);
    if (!mat.reflective) {
        TextureAt(surface, OnTangentPlane(camera, rightDir, surface.point, surface.normal),
                  OnTangentPlane(camera, downDir, surface.point, surface.normal), out);
        return out;
    }
    DVec beyond[2];
    const DVec* neighbours[2] = {&rightDir, &downDir};
    for (int k = 0; k < 2; ++k) {
        const DVec onMirror = OnTangentPlane(camera, *neighbours[k], surface.point, surface.normal);
        const DVec bounced = Reflect(*neighbours[k], PreciseNormal(obj, onMirror));
        beyond[k] = OnTangentPlane(onMirror, bounced, seen.point, seen.normal);
    }
    TextureAt(seen, beyond[0], beyond[1], out);
    return out;
}
