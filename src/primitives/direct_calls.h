// The ray queries of the tracer's inner loops, called on the concrete class
// named by the object's kind: no virtual dispatch, and the query is inlined
// into the loop. Objects of any other class take the virtual call. The
// results are those of the virtual operations, bit for bit.
#pragma once

#include "primitives/horizontal_cylinders.h"
#include "primitives/plane.h"
#include "primitives/primitive.h"
#include "primitives/sphere.h"
#include "primitives/vertical_cylinders.h"

// Calls query(concrete&) with the object as its own class, or query(Primitive&)
// for kOther.
template <typename Query>
inline Fixed WithConcreteClass(Primitive& obj, Query&& query)
{
    switch (obj.kind) {
    case ShapeKind::kPlane: return query(static_cast<Plane&>(obj));
    case ShapeKind::kSquare: return query(static_cast<Square&>(obj));
    case ShapeKind::kDisc: return query(static_cast<Disc&>(obj));
    case ShapeKind::kSphere: return query(static_cast<Sphere&>(obj));
    case ShapeKind::kSphereInside: return query(static_cast<SphereInside&>(obj));
    case ShapeKind::kCylinderY: return query(static_cast<CylinderY&>(obj));
    case ShapeKind::kColumnY: return query(static_cast<ColumnY&>(obj));
    case ShapeKind::kTubeY: return query(static_cast<TubeY&>(obj));
    case ShapeKind::kCylinderX: return query(static_cast<CylinderX&>(obj));
    case ShapeKind::kCylinderZ: return query(static_cast<CylinderZ&>(obj));
    case ShapeKind::kTubeZ: return query(static_cast<TubeZ&>(obj));
    case ShapeKind::kOther: break;
    }
    return query(obj);
}

// obj.IntersectPrimary(dir) without the virtual call.
inline Fixed DirectIntersectPrimary(Primitive& obj, const Vec3* dir)
{
    return WithConcreteClass(obj, [dir](auto& shape) { return shape.IntersectPrimary(dir); });
}

// obj.Intersect(origin, dir) without the virtual call.
inline Fixed DirectIntersect(Primitive& obj, const Vec3* origin, const Vec3* dir)
{
    return WithConcreteClass(obj, [origin, dir](auto& shape) { return shape.Intersect(origin, dir); });
}
