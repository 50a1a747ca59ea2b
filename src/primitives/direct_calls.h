// The ray queries of the tracer's inner loops and the culling bounds of its
// per-frame set-up, called on the concrete class named by the object's kind:
// no virtual dispatch, and the call is inlined into the loop. Objects of any
// other class take the virtual call. The results are those of the virtual
// operations, bit for bit.
#pragma once

#include <concepts>
#include <type_traits>

#include "primitives/horizontal_cylinders.h"
#include "primitives/plane.h"
#include "primitives/primitive.h"
#include "primitives/shadow_bound.h"
#include "primitives/sphere.h"
#include "primitives/vertical_cylinders.h"
#include "state/ray_range.h"

// Shape, const when Obj is.
template <typename Shape, typename Obj>
using AsConstAs = std::conditional_t<std::is_const_v<Obj>, const Shape, Shape>;

// Calls query(concrete&, args...) with the object as its own class, or
// query(Primitive&, args...) for kOther; obj may be const. The hot queries
// take their operands as args rather than as captures: a closure the compiler
// does not inline everywhere has to live in memory, and the ray loops would
// reload their operands from it on every turn (the web build did).
template <typename Obj, typename Query, typename... Args>
    requires std::same_as<std::remove_const_t<Obj>, Primitive>
inline decltype(auto) WithConcreteClass(Obj& obj, Query&& query, Args... args)
{
    switch (obj.kind) {
    case ShapeKind::kPlane: return query(static_cast<AsConstAs<Plane, Obj>&>(obj), args...);
    case ShapeKind::kSquare: return query(static_cast<AsConstAs<Square, Obj>&>(obj), args...);
    case ShapeKind::kDisc: return query(static_cast<AsConstAs<Disc, Obj>&>(obj), args...);
    case ShapeKind::kSphere: return query(static_cast<AsConstAs<Sphere, Obj>&>(obj), args...);
    case ShapeKind::kSphereInside: return query(static_cast<AsConstAs<SphereInside, Obj>&>(obj), args...);
    case ShapeKind::kCylinderY: return query(static_cast<AsConstAs<CylinderY, Obj>&>(obj), args...);
    case ShapeKind::kColumnY: return query(static_cast<AsConstAs<ColumnY, Obj>&>(obj), args...);
    case ShapeKind::kTubeY: return query(static_cast<AsConstAs<TubeY, Obj>&>(obj), args...);
    case ShapeKind::kCylinderX: return query(static_cast<AsConstAs<CylinderX, Obj>&>(obj), args...);
    case ShapeKind::kCylinderZ: return query(static_cast<AsConstAs<CylinderZ, Obj>&>(obj), args...);
    case ShapeKind::kTubeZ: return query(static_cast<AsConstAs<TubeZ, Obj>&>(obj), args...);
    case ShapeKind::kOther: break;
    }
    return query(obj, args...);
}

// obj.IntersectPrimary(dir) without the virtual call.
inline Fixed DirectIntersectPrimary(Primitive& obj, const Vec3* dir)
{
    return WithConcreteClass(obj, [](auto& shape, const Vec3* d) { return shape.IntersectPrimary(d); }, dir);
}

// obj.Intersect(origin, dir) without the virtual call.
inline Fixed DirectIntersect(Primitive& obj, const Vec3* origin, const Vec3* dir)
{
    return WithConcreteClass(
        obj, [](auto& shape, const Vec3* o, const Vec3* d) { return shape.Intersect(o, d); }, origin, dir);
}

// Classes with bounds: PrimaryMayHit is false only when IntersectPrimary is
// provably below 1 for every direction of the range; a shadow bound proves
// that Intersect returns -1 for the shadow rays it accepts.
template <typename Shape>
concept HasPrimaryBound = requires(const Shape& shape, const RayRange& range) {
    { shape.PrimaryMayHit(range) } -> std::same_as<bool>;
};

template <typename Shape, typename Bound>
concept HasShadowBound = requires(const Shape& shape, Bound& out, const Vec3& light, const ShadowReach& reach) {
    { shape.ShadowBound(out, light, reach) } -> std::same_as<bool>;
};

// The shape's own primary bound; a class without one may always hit.
template <typename Shape>
inline bool PrimaryBoundMayHit(const Shape& shape, const RayRange& range)
{
    if constexpr (HasPrimaryBound<Shape>) {
        return shape.PrimaryMayHit(range);
    } else {
        return true;
    }
}

// The same for any object, by its kind.
inline bool PrimaryMayHit(const Primitive& obj, const RayRange& range)
{
    return WithConcreteClass(obj, [&range](const auto& shape) { return PrimaryBoundMayHit(shape, range); });
}
