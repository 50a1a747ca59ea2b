// Seeded random checks over all eleven classes: the camera fast path agrees
// bit for bit with the general query, and a reported hit lies on the surface.
#include "primitive_test_support.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

using Properties = PrimitiveTest;

namespace {

// Fixed so that every run draws the same rays; each test prints it and adds it to its traces, and
// the second test uses kSeed + 1 so its rays differ from the first test's.
constexpr unsigned kSeed = 20240611;
// Rays per subject; each test expects more than kRays / 50 = 80 hits per subject, so that a
// subject that never reports a hit can't pass either check.
constexpr int kRays = 4000;
// The scenes see a few dozen units at most; beyond a few hundred the squared
// terms leave the Fixed range by design, so far grazing hits are not checked.
constexpr Fixed kCheckedRange = 64 * kFixedOne;

// Distance from a point (double) to the object's surface; 0 on the surface.
using SurfaceError = std::function<double(double x, double y, double z)>;

// The object is owned by World, not by Subject, so the World must outlive the vector that Subjects
// returns.
struct Subject {
    const char* name;
    Primitive* object;
    SurfaceError error;
};

// Distance in a plane: radial distance from a cylinder axis, or from the disc's centre line.
double Hypot2(double a, double b) { return std::sqrt(a * a + b * b); }

// Three normal samples divided by their length give a direction spread evenly over the sphere;
// lengths under 1e-3 are drawn again rather than divided by. UnitDir then rounds to Fixed and
// normalises again, as the renderer does.
Vec3 RandomUnit(std::mt19937& rng)
{
    std::normal_distribution<double> n(0.0, 1.0);
    double x, y, z, len;
    do {
        x = n(rng);
        y = n(rng);
        z = n(rng);
        len = std::sqrt(x * x + y * y + z * z);
    } while (len < 1e-3);
    return UnitDir(x / len, y / len, z / len);
}

// Each coordinate is uniform in [-range, range), so origins fall around and inside most subjects.
Vec3 RandomPoint(std::mt19937& rng, double range)
{
    std::uniform_real_distribution<double> u(-range, range);
    return Point(u(rng), u(rng), u(rng));
}

// All eleven classes, placed near the origin at moderate sizes.
struct World {
    Plane plane;
    Square square;
    Disc disc;
    Sphere sphere;
    SphereInside dome;
    CylinderY cylinderY;
    ColumnY column;
    TubeY tubeY;
    CylinderX cylinderX;
    CylinderZ cylinderZ;
    TubeZ tubeZ;

    // The disc is placed at z = sceneShift, so each test sets sceneShift before it builds its
    // World.
    World()
    {
        plane.position = Point(0.5, -1.5, 0.25);
        // The plane takes its height from position in SetSize and ignores the argument, so
        // position must be set first.
        plane.SetSize(0);
        square.position = Point(0.5, 0.75, 1.0);
        square.SetSize(Fix(2.5));
        disc.position = Point(0.0, -0.5, ToDouble(sceneShift));
        disc.SetSize(Fix(3.0));
        sphere.position = Point(1.0, 0.5, 4.0);
        sphere.SetSize(Fix(1.5));
        dome.position = Point(-0.5, 0.25, 1.0);
        dome.SetSize(Fix(9.0));
        cylinderY.position = Point(0.5, 0.25, 3.0);
        cylinderY.SetSize(Fix(1.25));
        column.position = Point(-2.0, 0.0, 1.0);
        column.SetSize(Fix(0.75));
        // Set after SetSize; the column's error function treats any point above this height as off
        // the surface.
        column.top = Fix(0.5);
        tubeY.position = Point(0.25, 0.0, -0.5);
        tubeY.SetSize(Fix(7.0));
        cylinderX.position = Point(0.0, 1.0, 2.0);
        cylinderX.SetSize(Fix(0.5));
        cylinderZ.position = Point(-1.0, -0.5, 0.0);
        cylinderZ.SetSize(Fix(0.6));
        tubeZ.position = Point(0.0, 0.5, 0.0);
        tubeZ.SetSize(Fix(6.0));
    }

    // Positions, sizes and sceneShift are copied into doubles here and captured by value, so the
    // error functions use the placement at the time of this call.
    std::vector<Subject> Subjects()
    {
        auto at = [](const Primitive& p) {
            return std::array<double, 3>{ToDouble(p.position.x), ToDouble(p.position.y),
                                         ToDouble(p.position.z)};
        };
        const auto pl = at(plane), sq = at(square), di = at(disc), sp = at(sphere), dm = at(dome);
        const auto cy = at(cylinderY), co = at(column), ty = at(tubeY), cx = at(cylinderX),
                   cz = at(cylinderZ), tz = at(tubeZ);
        const double shift = ToDouble(sceneShift);
        // Read back from the objects, so they hold the values SetSize stored rather than the
        // arguments passed to it.
        const double hs = ToDouble(square.halfSize), dr = ToDouble(disc.radius);
        const double top = ToDouble(column.top);
        auto radius = [](Fixed r) { return ToDouble(r); };
        const double rs = radius(sphere.radius), rd = radius(dome.radius), rcy = radius(cylinderY.radius),
                     rco = radius(column.radius), rty = radius(tubeY.radius), rcx = radius(cylinderX.radius),
                     rcz = radius(cylinderZ.radius), rtz = radius(tubeZ.radius);
        // Points outside a patch or above the column's top count as far off the surface.
        auto outside = [](bool out, double e) { return out ? 1e9 : e; };
        return {
            {"Plane", &plane, [=](double, double y, double) { return std::abs(y - pl[1]); }},
            {"Square", &square,
             [=](double x, double y, double z) {
                 // The 1e-3 slack keeps hits on the edge, which count as inside, from being
                 // rejected for rounding.
                 const bool out = std::abs(x - sq[0]) > hs + 1e-3 || std::abs(z - sq[2]) > hs + 1e-3;
                 return outside(out, std::abs(y - sq[1]));
             }},
            {"Disc", &disc,
             [=](double x, double y, double z) {
                 // The rim is measured about x = 0, z = sceneShift, not about the disc's own x
                 // position.
                 return outside(Hypot2(x, z - shift) > dr + 1e-3, std::abs(y - di[1]));
             }},
            {"Sphere", &sphere,
             [=](double x, double y, double z) {
                 return std::abs(std::sqrt((x - sp[0]) * (x - sp[0]) + (y - sp[1]) * (y - sp[1]) +
                                           (z - sp[2]) * (z - sp[2])) - rs);
             }},
            {"SphereInside", &dome,
             [=](double x, double y, double z) {
                 return std::abs(std::sqrt((x - dm[0]) * (x - dm[0]) + (y - dm[1]) * (y - dm[1]) +
                                           (z - dm[2]) * (z - dm[2])) - rd);
             }},
            {"CylinderY", &cylinderY,
             [=](double x, double, double z) { return std::abs(Hypot2(x - cy[0], z - cy[2]) - rcy); }},
            {"ColumnY", &column,
             [=](double x, double y, double z) {
                 // Only the top is bounded; below it, the column counts as an infinite cylinder
                 // here.
                 return outside(y > top + 1e-3, std::abs(Hypot2(x - co[0], z - co[2]) - rco));
             }},
            {"TubeY", &tubeY,
             [=](double x, double, double z) { return std::abs(Hypot2(x - ty[0], z - ty[2]) - rty); }},
            {"CylinderX", &cylinderX,
             [=](double, double y, double z) { return std::abs(Hypot2(y - cx[1], z - cx[2]) - rcx); }},
            {"CylinderZ", &cylinderZ,
             [=](double x, double y, double) { return std::abs(Hypot2(x - cz[0], y - cz[1]) - rcz); }},
            {"TubeZ", &tubeZ,
             [=](double x, double y, double) { return std::abs(Hypot2(x - tz[0], y - tz[1]) - rtz); }},
        };
    }
};

// Allowed distance of a hit point from the surface: the planar classes keep
// 8 fraction bits of distance; the cylinder quadratics divide by A, which is
// small for rays that graze along the axis, so their error grows with range.
double Tolerance(double t) { return 0.005 + 0.002 * t; }

} // namespace

// Each camera sets the global cameraPos and calls PrepareFrame before IntersectPrimary, which uses
// the prepared camera terms. Intersect is then given the same origin, so the two results must
// match bit for bit.
TEST_F(Properties, PrimaryQueryEqualsGeneralQueryFromTheCamera)
{
    std::printf("seed %u\n", kSeed);
    std::mt19937 rng(kSeed);
    sceneShift = Fix(1.5);
    World world;
    for (const Subject& s : world.Subjects()) {
        SCOPED_TRACE(testing::Message() << s.name << ", seed " << kSeed);
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            // A new camera every 200 rays gives 20 cameras per subject.
            if (i % 200 == 0) {
                cameraPos = RandomPoint(rng, 4.0);
                s.object->PrepareFrame(&cameraPos);
            }
            const Vec3 dir = RandomUnit(rng);
            const Fixed primary = s.object->IntersectPrimary(&dir);
            const Fixed general = s.object->Intersect(&cameraPos, &dir);
            ASSERT_EQ(primary, general) << "ray " << i;
            // Only positive distances count as hits; -1 and the roots behind the camera do not.
            hits += primary > 0;
        }
        EXPECT_GT(hits, kRays / 50) << "too few hits to mean anything";
    }
}

TEST_F(Properties, HitPointsLieOnTheSurface)
{
    std::printf("seed %u\n", kSeed);
    std::mt19937 rng(kSeed + 1);
    // Negative this time, so the disc's centre line sits on the other side of z = 0 from the first
    // test.
    sceneShift = Fix(-0.75);
    World world;
    for (const Subject& s : world.Subjects()) {
        SCOPED_TRACE(testing::Message() << s.name << ", seed " << kSeed + 1);
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            const Vec3 origin = RandomPoint(rng, 5.0);
            const Vec3 dir = RandomUnit(rng);
            s.object->PrepareFrame(&origin);  // the Disc's height is latched here
            const Fixed t = s.object->Intersect(&origin, &dir);
            // Skips misses, roots behind the origin and hits beyond 64 units, where squared terms
            // overflow Fixed.
            if (t <= 0 || t > kCheckedRange) {
                continue;
            }
            ++hits;
            // The hit point is rebuilt in double from the Fixed origin, direction and distance, so
            // only the error of t is measured; at d = 10 the allowed error is 0.005 + 0.02 =
            // 0.025.
            const double d = ToDouble(t);
            const double x = ToDouble(origin.x) + d * ToDouble(dir.x);
            const double y = ToDouble(origin.y) + d * ToDouble(dir.y);
            const double z = ToDouble(origin.z) + d * ToDouble(dir.z);
            ASSERT_LE(s.error(x, y, z), Tolerance(d)) << "ray " << i << " t " << d;
        }
        EXPECT_GT(hits, kRays / 50) << "too few hits to mean anything";
    }
}
