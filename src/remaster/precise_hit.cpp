#include "remaster/precise_hit.h"

#include "primitives/direct_calls.h"

namespace {

double Component(const DVec& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Root of the quadratic t^2 + 2bt + c = 0 (a = 1) or a t^2 + 2bt + c = 0;
// a negative value when there is none.
double QuadraticRoot(double a, double halfB, double c, bool far)
{
    const double disc = halfB * halfB - a * c;
    if (disc < 0 || a <= 0) return -1;
    const double root = std::sqrt(disc);
    return (far ? root - halfB : -(halfB + root)) / a;
}

double SphereDistance(const SphereShape& s, bool far, const DVec& origin, const DVec& dir)
{
    const DVec o = origin - ToDouble(s.position);
    const double r = ToDouble(s.radius);
    return QuadraticRoot(1.0, Dot(o, dir), Dot(o, o) - r * r, far);
}

// A cylinder about an axis parallel to x, y or z: only the offsets across
// the axis count. The exact shapes take the stored unit axis; another axis
// keeps the fixed root.
double CylinderDistance(const Primitive& c, int axis, Fixed radius, bool far, const DVec& origin, const DVec& dir)
{
    const Fixed axisFixed[3] = {c.axis.x, c.axis.y, c.axis.z};
    for (int k = 0; k < 3; ++k)
        if (axisFixed[k] != (k == axis ? kFixedOne : 0)) return -1;
    const DVec o = origin - ToDouble(c.position);
    const double oa = Component(o, axis), da = Component(dir, axis);
    const double r = ToDouble(radius);
    return QuadraticRoot(1.0 - da * da, Dot(o, dir) - oa * da, Dot(o, o) - oa * oa - r * r, far);
}

double PlanarDistance(Fixed height, const DVec& origin, const DVec& dir)
{
    return dir.y == 0 ? -1 : (ToDouble(height) - origin.y) / dir.y;
}

} // namespace

double PreciseDistance(const Primitive& obj, const DVec& origin, const DVec& dir, Fixed fixedT)
{
    double t = -1;
    switch (obj.kind) {
    case ShapeKind::kPlane: t = PlanarDistance(static_cast<const Plane&>(obj).height, origin, dir); break;
    case ShapeKind::kSquare: t = PlanarDistance(obj.position.y, origin, dir); break;
    case ShapeKind::kDisc: t = PlanarDistance(static_cast<const Disc&>(obj).height, origin, dir); break;
    case ShapeKind::kSphere: t = SphereDistance(static_cast<const Sphere&>(obj), false, origin, dir); break;
    case ShapeKind::kSphereInside:
        t = SphereDistance(static_cast<const SphereInside&>(obj), true, origin, dir);
        break;
    case ShapeKind::kCylinderY:
        t = CylinderDistance(obj, 1, static_cast<const CylinderY&>(obj).radius, false, origin, dir);
        break;
    case ShapeKind::kColumnY:
        t = CylinderDistance(obj, 1, static_cast<const ColumnY&>(obj).radius, false, origin, dir);
        break;
    case ShapeKind::kTubeY: t = CylinderDistance(obj, 1, static_cast<const TubeY&>(obj).radius, true, origin, dir); break;
    case ShapeKind::kCylinderX:
        t = CylinderDistance(obj, 0, static_cast<const CylinderX&>(obj).radius, false, origin, dir);
        break;
    case ShapeKind::kCylinderZ:
        t = CylinderDistance(obj, 2, static_cast<const CylinderZ&>(obj).radius, false, origin, dir);
        break;
    case ShapeKind::kTubeZ: t = CylinderDistance(obj, 2, static_cast<const TubeZ&>(obj).radius, true, origin, dir); break;
    case ShapeKind::kOther: break;
    }
    // The fixed query found a hit: a double root far from it means the
    // double one has no root there (grazing) or the shape is unknown.
    const double fixedDistance = ToDouble(fixedT);
    if (!(t > 0) || std::abs(t - fixedDistance) > 0.01 * fixedDistance + 0.05) return fixedDistance;
    return t;
}

// The radius of a round shape, 0 for any other.
Fixed RadiusOf(const Primitive& obj)
{
    switch (obj.kind) {
    case ShapeKind::kSphere: return static_cast<const Sphere&>(obj).radius;
    case ShapeKind::kSphereInside: return static_cast<const SphereInside&>(obj).radius;
    case ShapeKind::kCylinderY: return static_cast<const CylinderY&>(obj).radius;
    case ShapeKind::kColumnY: return static_cast<const ColumnY&>(obj).radius;
    case ShapeKind::kTubeY: return static_cast<const TubeY&>(obj).radius;
    case ShapeKind::kCylinderX: return static_cast<const CylinderX&>(obj).radius;
    case ShapeKind::kCylinderZ: return static_cast<const CylinderZ&>(obj).radius;
    case ShapeKind::kTubeZ: return static_cast<const TubeZ&>(obj).radius;
    default: return 0;
    }
}

DVec PreciseNormal(Primitive& obj, const DVec& point)
{
    // A point of a round shape lies at its radius from the centre or axis,
    // to the double root's precision: dividing by the radius, known before
    // the point is, keeps a root and a divide off the path from the hit to
    // its light. Where the fixed distance stood in for the root the length
    // is off by as little as that distance, a ten-thousandth of a level.
    const Fixed radius = RadiusOf(obj);
    const double inverse = radius > 0 ? 1 / ToDouble(radius) : 0;
    DVec n = point - ToDouble(obj.position);
    switch (obj.kind) {
    case ShapeKind::kPlane:
    case ShapeKind::kSquare:
    case ShapeKind::kDisc: return ToDouble(obj.axis);
    case ShapeKind::kSphere: return n * inverse;
    case ShapeKind::kSphereInside: return n * -inverse;
    case ShapeKind::kCylinderY:
    case ShapeKind::kColumnY: n.y = 0; return n * inverse;
    case ShapeKind::kTubeY: n.y = 0; return n * -inverse;
    case ShapeKind::kCylinderX: n.x = 0; return n * inverse;
    case ShapeKind::kCylinderZ: n.z = 0; return n * inverse;
    case ShapeKind::kTubeZ: n.z = 0; return n * -inverse;
    case ShapeKind::kOther: break;
    }
    Vec3 fixedNormal;
    const Vec3 p = ToFixed(point);
    obj.NormalAt(&fixedNormal, &p);
    return ToDouble(fixedNormal);
}
