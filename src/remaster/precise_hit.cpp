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

DVec PreciseNormal(Primitive& obj, const DVec& point)
{
    // Across the axis, normalised by its own length: on the surface that is the radius.
    const auto across = [&point, &obj](int axis, bool inside) {
        DVec n = point - ToDouble(obj.position);
        if (axis == 0) n.x = 0;
        if (axis == 1) n.y = 0;
        if (axis == 2) n.z = 0;
        const double length = Length(n);
        if (length == 0) return DVec{};
        return n * ((inside ? -1.0 : 1.0) / length);
    };
    switch (obj.kind) {
    case ShapeKind::kPlane:
    case ShapeKind::kSquare:
    case ShapeKind::kDisc: return ToDouble(obj.axis);
    case ShapeKind::kSphere:
    case ShapeKind::kSphereInside: {
        const DVec n = point - ToDouble(obj.position);
        const double length = Length(n);
        if (length == 0) break;
        return n * ((obj.kind == ShapeKind::kSphere ? 1.0 : -1.0) / length);
    }
    case ShapeKind::kCylinderY:
    case ShapeKind::kColumnY: return across(1, false);
    case ShapeKind::kTubeY: return across(1, true);
    case ShapeKind::kCylinderX: return across(0, false);
    case ShapeKind::kCylinderZ: return across(2, false);
    case ShapeKind::kTubeZ: return across(2, true);
    case ShapeKind::kOther: break;
    }
    Vec3 n;
    const Vec3 p = ToFixed(point);
    obj.NormalAt(&n, &p);
    return ToDouble(n);
}
