#include "render/shadow_culling.h"

#include <cmath>

#include "primitives/direct_calls.h"

LightShadowCulling shadowCulling[kMaxLights];

namespace {

constexpr double kUnit = 65536.0;
// The shapes' bounds hold no further than this (their offsets must stay
// below 80 units), so no reach beyond it is asked for.
constexpr double kMaxReach = 60.0;

// How far from the light a shaded point may lie: primary hits are within
// farDistance of the camera, reflected ones within twice that; rays from
// farther are simply not culled.
double Reach(const Vec3& light)
{
    const double far = farDistance > 0 ? farDistance / kUnit : 0.0;
    const double dx = (int64_t{light.x} - cameraPos.x) / kUnit;
    const double dy = (int64_t{light.y} - cameraPos.y) / kUnit;
    const double dz = (int64_t{light.z} - cameraPos.z) / kUnit;
    return std::fmin(kMaxReach, std::sqrt(dx * dx + dy * dy + dz * dz) + 2.2 * far + 1.0);
}

// Appends bound to its list when the shape proves one for this light.
template <typename Bound, typename Shape>
bool AddBound(Bound* list, int& count, const Shape& shape, int index, const Vec3& light, const ShadowReach& reach)
{
    Bound& bound = list[count];
    if (!shape.ShadowBound(bound, light, reach)) return false;
    bound.index = index;
    ++count;
    return true;
}

// True (and the bound added) when the object's class has one and proves it.
bool AddShadowBound(LightShadowCulling& cull, const Primitive& obj, int index, const Vec3& light,
                    const ShadowReach& reach)
{
    return WithConcreteClass(obj, [&](const auto& shape) {
        using Shape = std::remove_cvref_t<decltype(shape)>;
        if constexpr (HasShadowBound<Shape, SphereShadowBound>) {
            return AddBound(cull.spheres, cull.sphereCount, shape, index, light, reach);
        } else if constexpr (HasShadowBound<Shape, AcrossShadowBound>) {
            return AddBound(cull.across, cull.acrossCount, shape, index, light, reach);
        } else {
            return false;
        }
    });
}

} // namespace

void PrepareShadowCulling()
{
    for (int l = 0; l < lightCount; ++l) {
        LightShadowCulling& cull = shadowCulling[l];
        const Vec3& light = lights[l]->position;
        const double reach = Reach(light);
        const double near = std::fmin(reach, kCullNearLight);
        const double reachRaw = std::floor(reach * kUnit);
        const double nearRaw = std::floor(near * kUnit);
        cull.maxLightDistanceSq = static_cast<int64_t>(reachRaw * reachRaw);
        cull.nearLightDistanceSq = static_cast<int64_t>(nearRaw * nearRaw);
        cull.casters = cull.unbounded = 0;
        cull.sphereCount = 0;
        cull.acrossCount = 0;
        for (int i = 0; i < objectCount; ++i) {
            const Primitive& obj = *objects[i];
            if (obj.castsShadow) cull.casters |= 1u << i;
            if (!AddShadowBound(cull, obj, i, light, {near, reach})) cull.unbounded |= 1u << i;
        }
    }
}
