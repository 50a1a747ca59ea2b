// Shadow-ray culling may skip a query only when the query would have
// returned -1. The rays here are built to pass an object at a chosen
// distance from its centre or axis, from just inside its surface to well
// clear of it, over the whole range of lengths the bounds accept, so that
// the proof's margins are tested where they are thinnest.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "primitives/horizontal_cylinders.h"
#include "primitives/sphere.h"
#include "primitives/vertical_cylinders.h"
#include "state/render_state.h"
#include "render/shadow_culling.h"

namespace {

constexpr double kUnit = 65536.0;

Fixed ToFixed(double units) { return static_cast<Fixed>(std::lround(units * kUnit)); }

struct Dir {
    double x, y, z;
};

Dir Scaled(const Dir& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Dir Sum(const Dir& a, const Dir& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(const Dir& a, const Dir& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Dir Unit(const Dir& a) { return Scaled(a, 1.0 / std::sqrt(Dot(a, a))); }
Vec3 ToVec(const Dir& a) { return {ToFixed(a.x), ToFixed(a.y), ToFixed(a.z)}; }

// The shadow direction exactly as the tracer forms it.
struct ShadowQuery {
    Vec3 origin, toLight, dir;
    Fixed dist;
};

ShadowQuery QueryFrom(const Vec3& origin, const Vec3& light)
{
    ShadowQuery q;
    q.origin = origin;
    VecSub(q.toLight, light, origin);
    q.dir = q.toLight;
    q.dist = VecNormalize(q.dir);
    return q;
}

class ShadowCulling : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCamera = cameraPos;
        savedFar = farDistance;
        cameraPos = {0, ToFixed(1.0), ToFixed(-6.0)};
        farDistance = ToFixed(12.0);
    }
    void TearDown() override
    {
        cameraPos = savedCamera;
        farDistance = savedFar;
        objectCount = 0;
        lightCount = 0;
    }

    // Installs obj alone with the light and returns whether its query may
    // hit the shadow ray from origin.
    bool MayHit(Primitive& obj, const ShadowQuery& q, Light& light)
    {
        objects[0] = &obj;
        objectCount = 1;
        lights[0] = &light;
        lightCount = 1;
        PrepareShadowCulling();
        return ShadowMayHit(shadowCulling[0], q.toLight, q.dir) & 1u;
    }

    Vec3 savedCamera{};
    Fixed savedFar = 0;
};

struct Shape {
    const char* name;
    Primitive* obj;
    int axis;  // -1: a sphere
};

}  // namespace

TEST_F(ShadowCulling, ASkippedQueryWouldHaveReturnedMinusOne)
{
    Sphere sphere;
    CylinderX cylinderX;
    CylinderY cylinderY;
    ColumnY columnY;
    CylinderZ cylinderZ;
    const Shape shapes[] = {
        {"sphere", &sphere, -1},     {"cylinder along x", &cylinderX, 0}, {"cylinder along y", &cylinderY, 1},
        {"column", &columnY, 1},     {"cylinder along z", &cylinderZ, 2},
    };
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    Light light;

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        int skipped = 0, kept = 0, skippedNearSurface = 0;
        for (int n = 0; n < 40000; ++n) {
            const double radius = 0.05 + 4.0 * fraction(random) * fraction(random);
            const Dir centre = {8 * unit(random), 8 * unit(random), 8 * unit(random)};
            shape.obj->SetSize(ToFixed(radius));
            shape.obj->position = ToVec(centre);
            if (shape.axis == 1) columnY.top = ToFixed(50.0);

            // A ray direction u and a direction n across it (and across the
            // axis for a cylinder), so that the line passes the centre or the
            // axis at distance radius + gap.
            Dir u = Unit({unit(random), unit(random), unit(random)});
            Dir across = u;
            if (shape.axis == 0) across.x = 0;
            if (shape.axis == 1) across.y = 0;
            if (shape.axis == 2) across.z = 0;
            if (Dot(across, across) < 1e-6) continue;
            Dir side;
            if (shape.axis < 0) {
                const Dir r = Unit({unit(random), unit(random), unit(random)});
                side = Unit(Sum(r, Scaled(u, -Dot(r, u))));
            } else {
                // Perpendicular to the ray's own across part, within the across plane.
                const Dir a = Unit(across);
                side = shape.axis == 0 ? Dir{0, -a.z, a.y} : shape.axis == 1 ? Dir{-a.z, 0, a.x} : Dir{-a.y, a.x, 0};
            }
            const double gap = fraction(random) < 0.5 ? radius * (0.3 * fraction(random) - 0.05) : 3.0 * fraction(random);
            Dir closest = Sum(centre, Scaled(side, radius + gap));
            if (shape.axis >= 0) {
                // Any point along the axis.
                const double along = 10 * unit(random);
                closest = Sum(closest, shape.axis == 0 ? Dir{along, 0, 0} : shape.axis == 1 ? Dir{0, along, 0} : Dir{0, 0, along});
            }
            // Origin and light on either side, up to beyond what the bounds accept.
            const double toOrigin = 0.05 + 45 * fraction(random) * fraction(random);
            const double toLight = 0.2 + 20 * fraction(random);
            light.position = ToVec(Sum(closest, Scaled(u, toLight)));
            const ShadowQuery q = QueryFrom(ToVec(Sum(closest, Scaled(u, -toOrigin))), light.position);

            if (MayHit(*shape.obj, q, light)) {
                ++kept;
                continue;
            }
            ++skipped;
            if (gap < 0.25 * radius) ++skippedNearSurface;
            ASSERT_EQ(shape.obj->Intersect(&q.origin, &q.dir), -1)
                << "skipped but not a miss: radius " << radius << ", gap " << gap << ", origin " << toOrigin
                << " from the closest point, light " << toLight;
        }
        // Both answers must be common, and rays that only just clear the
        // surface must be skipped too, or the margins prove nothing.
        EXPECT_GT(skipped, 5000);
        EXPECT_GT(kept, 5000);
        EXPECT_GT(skippedNearSurface, 100);
    }
}

// Rays outside the ranges the bounds were made for are never culled, nor are
// objects without a bound; an object far from the light always is.
TEST_F(ShadowCulling, RaysAndObjectsOutsideTheBoundsAreAlwaysQueried)
{
    Sphere far;
    far.SetSize(kFixedOne);
    far.position = {ToFixed(-6.0), ToFixed(9.0), ToFixed(4.0)};
    TubeY tube;
    tube.SetSize(ToFixed(4.0));
    Light light;
    light.position = {0, ToFixed(1.0), ToFixed(2.0)};
    const Vec3 nearOrigin = {ToFixed(1.0), ToFixed(-1.0), ToFixed(3.0)};

    EXPECT_FALSE(MayHit(far, QueryFrom(nearOrigin, light.position), light));
    EXPECT_TRUE(MayHit(tube, QueryFrom(nearOrigin, light.position), light)) << "a tube has no bound";

    // From farther than any shaded point can lie: the bounds do not cover it.
    const Vec3 remoteOrigin = {ToFixed(70.0), ToFixed(1.0), ToFixed(2.0)};
    EXPECT_TRUE(MayHit(far, QueryFrom(remoteOrigin, light.position), light));

    // Directions longer than the bounds allow are queried; shorter ones
    // only shrink the discriminant and may still be culled.
    const struct {
        const char* name;
        Fixed scale;  // raw, 65536 = 1.0
        bool queried;
    } lengths[] = {{"as normalised", 65536, false}, {"too long", 65560, true}, {"short", 65000, false}};
    for (const auto& length : lengths) {
        SCOPED_TRACE(length.name);
        ShadowQuery q = QueryFrom(nearOrigin, light.position);
        q.dir = {FixMul(q.dir.x, length.scale), FixMul(q.dir.y, length.scale), FixMul(q.dir.z, length.scale)};
        EXPECT_EQ(MayHit(far, q, light), length.queried);
    }
}
