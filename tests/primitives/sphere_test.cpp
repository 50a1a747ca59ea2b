/*
 * Checks Sphere and SphereInside against hand-worked numbers: distances from the camera, misses,
 * origins inside, tangent rays, normals, texture coordinates, the plane-touch test and resizing.
 * Both classes solve the same quadratic; Sphere reports the near root and SphereInside the far
 * one. Distances go through CameraDistance, which also requires the cached camera path and
 * Intersect to agree. Results are compared either raw or within a stated tolerance.
 */
#include "primitive_test_support.h"

using SphereTest = PrimitiveTest;

namespace {

// The sphere of the worked examples: radius 1.5 about (1, 0.5, 4).
template <typename T>
T ExampleSphere()
{
    T s;
    s.position = Point(1.0, 0.5, 4.0);
    // Called after position is set, as the other shape tests do.
    s.SetSize(Fix(1.5));
    return s;
}

} // namespace

TEST_F(SphereTest, RootsFromTheCamera)
{
    struct Case {
        Vec3 dir;
        double outside, inside;  // Sphere near root, SphereInside far root
        double tolerance;
    };
    // First case: the centre offset (1, -0.5, 6) projects onto dir as 6.082, and |offset|² − r² =
    // 37.25 − 2.25 = 35. The roots are then 6.082 ∓ sqrt(6.082² − 35) = 4.671 and 7.493. The
    // second case has both roots negative, and they come back as negative distances rather than
    // -1.
    const Case cases[] = {
        {UnitDir(0.15, 0.0, 1.0), 4.671, 7.493, 0.002},
        {UnitDir(-0.2, 0.0, -1.0), -7.48, -4.68, 0.01},  // behind the camera
    };
    const Vec3 camera = Point(0.0, 1.0, -2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outside);
        Sphere sphere = ExampleSphere<Sphere>();
        SphereInside dome = ExampleSphere<SphereInside>();
        EXPECT_NEAR(ToDouble(CameraDistance(sphere, camera, c.dir)), c.outside, c.tolerance);
        EXPECT_NEAR(ToDouble(CameraDistance(dome, camera, c.dir)), c.inside, c.tolerance);
    }
}

TEST_F(SphereTest, NoRealRootIsMinusOne)
{
    Sphere sphere = ExampleSphere<Sphere>();
    SphereInside dome = ExampleSphere<SphereInside>();
    const Vec3 camera = Point(0.0, 1.0, -2.0);
    // The projection is 6.6 / 1.166 = 5.659, and 5.659² = 32.03 < 35, so there is no real root.
    const Vec3 dir = UnitDir(0.6, 0.0, 1.0);
    EXPECT_EQ(CameraDistance(sphere, camera, dir), -1);
    EXPECT_EQ(CameraDistance(dome, camera, dir), -1);
}

TEST_F(SphereTest, FromAnOriginInside)
{
    Sphere sphere = ExampleSphere<Sphere>();
    SphereInside dome = ExampleSphere<SphereInside>();
    // The origin lies 0.374 from the centre, inside radius 1.5, so the roots straddle zero: -0.322
    // ∓ 1.488 gives -1.810 and 1.166.
    const Vec3 origin = Point(1.2, 0.4, 4.3);
    const Vec3 dir = UnitDir(0.2, 0.1, 1.0);
    EXPECT_NEAR(ToDouble(sphere.Intersect(&origin, &dir)), -1.81, 0.01);
    EXPECT_NEAR(ToDouble(dome.Intersect(&origin, &dir)), 1.166, 0.002);
    // A camera inside a Sphere does not see it.
    EXPECT_LE(CameraDistance(sphere, origin, dir), 0);
}

TEST_F(SphereTest, TangentRayTouchesOnce)
{
    // Radius 1 about the origin, ray along z at x = 1: the single root -b.
    Sphere sphere;
    SphereInside dome;
    const Vec3 origin = Point(1.0, 0.0, -5.0);
    const Vec3 dir = {0, 0, kFixedOne};
    EXPECT_EQ(CameraDistance(sphere, origin, dir), Fix(5.0));
    // From (1, 0, -5) the projection is 5 and the constant term is 26 − 1 = 25, so the
    // discriminant is exactly 0 and both classes return the same root.
    EXPECT_EQ(CameraDistance(dome, origin, dir), Fix(5.0));
}

TEST_F(SphereTest, NormalsMultiplyByTheStoredReciprocal)
{
    Sphere sphere = ExampleSphere<Sphere>();
    SphereInside dome = ExampleSphere<SphereInside>();
    const Vec3 p = Point(1.9, 1.7, 4.0);
    Vec3 n;
    // The offset from the centre is (0.9, 1.2, 0), divided by the radius 1.5. Sphere's components
    // come out one raw unit below SphereInside's, which points inward.
    sphere.NormalAt(&n, &p);
    EXPECT_VEC_EQ(n, 39320, 52427, 0);  // (0.59998, 0.79997, 0)
    dome.NormalAt(&n, &p);
    EXPECT_VEC_EQ(n, -39321, -52428, 0);
    // The result may overwrite its own input.
    Vec3 q = p;
    sphere.NormalAt(&q, &q);
    EXPECT_VEC_EQ(q, 39320, 52427, 0);
}

TEST_F(SphereTest, TextureIsPlanarAndOffsetByRadiusSquared)
{
    Sphere sphere = ExampleSphere<Sphere>();
    SphereInside dome = ExampleSphere<SphereInside>();
    const Vec3 p = Point(1.9, 1.7, 4.0);
    // u = (0.9 + r²) × 32 = (0.9 + 2.25) × 32 = 100.8, and v = (1.2 + 2.25) × 32 = 110.4.
    // SphereInside scales the same sums by 16.
    sphere.MapTexture(100, &p);
    dome.MapTexture(101, &p);
    EXPECT_NEAR(ToDouble(us[100]), 100.8, 0.001);
    EXPECT_NEAR(ToDouble(vs[100]), 110.4, 0.001);
    EXPECT_NEAR(ToDouble(us[101]), 50.4, 0.001);
    EXPECT_NEAR(ToDouble(vs[101]), 55.2, 0.001);
}

TEST_F(SphereTest, TouchesPlaneWithinTheRadiusInclusive)
{
    Sphere sphere = ExampleSphere<Sphere>();
    SphereInside dome = ExampleSphere<SphereInside>();
    const Vec3 up = {0, kFixedOne, 0};
    struct Case {
        Fixed offset;
        int expected;
    };
    // With the centre at y = 0.5 and radius 1.5, offsets from -1 to 2 inclusive touch; one raw
    // unit beyond either end does not, and INT32_MIN must also give 0.
    const Case cases[] = {
        {Fix(-1.0), 1}, {Fix(0.5), 1}, {Fix(2.0), 1}, {Fix(-1.0) - 1, 0},
        {Fix(2.0) + 1, 0}, {Fix(40.0), 0}, {Fix(-40.0), 0}, {INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToDouble(c.offset));
        EXPECT_EQ(sphere.TouchesPlane(&up, c.offset), c.expected);
        EXPECT_EQ(dome.TouchesPlane(&up, c.offset), c.expected);
    }
    // A slanted plane: x + z = offset through the centre has s = 0.
    const Vec3 slanted = UnitDir(1.0, 0.0, 1.0);
    EXPECT_EQ(sphere.TouchesPlane(&slanted, VecDot(slanted, sphere.position)), 1);
    // This plane lies 1.6 from the centre, beyond the radius of 1.5.
    EXPECT_EQ(sphere.TouchesPlane(&slanted, VecDot(slanted, sphere.position) + Fix(1.6)), 0);
}

TEST_F(SphereTest, ResizingTakesEffectAtOnceAndAtTheNextFrame)
{
    Sphere sphere;  // radius 1 about the origin
    const Vec3 camera = Point(0.0, 0.0, -5.0);
    const Vec3 dir = {0, 0, kFixedOne};
    EXPECT_EQ(CameraDistance(sphere, camera, dir), Fix(4.0));
    sphere.SetSize(Fix(2.0));
    // Intersect sees the new radius without PrepareFrame; IntersectPrimary is checked only after
    // PrepareFrame renews the camera terms.
    EXPECT_EQ(sphere.Intersect(&camera, &dir), Fix(3.0));
    sphere.PrepareFrame(&camera);
    EXPECT_EQ(sphere.IntersectPrimary(&dir), Fix(3.0));
    const Vec3 top = Point(0.0, 2.0, 0.0);
    Vec3 n;
    // The point lies exactly at the new radius, so the normal comes out exactly unit length after
    // the resize.
    sphere.NormalAt(&n, &top);
    EXPECT_VEC_EQ(n, 0, kFixedOne, 0);
}
