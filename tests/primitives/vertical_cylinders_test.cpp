/*
 * Tests the three vertical cylinder primitives, each built from the same example shape: CylinderY
 * is solid, ColumnY is cut off above `top`, and TubeY is seen from inside. CameraDistance results
 * are checked against worked roots, with two sentinel values for misses and hits behind. NormalAt
 * leaves a surfaceOffset that MapTexture reads later. PrepareFrame turns CylinderY's textureRef
 * with sceneClock, and MapTexture's u depends on that vector, so the tests call PrepareFrame, then
 * NormalAt, then MapTexture.
 */
#include "primitive_test_support.h"

#include "math/trig.h"

using VerticalCylinder = PrimitiveTest;

namespace {

// The cylinders of the worked examples: radius 1.25 about a vertical axis
// through (0.5, 0.25, 3.0); the column's top stays at 1.0.
template <typename T>
T ExampleCylinder()
{
    T c;
    c.position = Point(0.5, 0.25, 3.0);
    c.SetSize(Fix(1.25));
    return c;
}

// The double whose 16.16 raw value is -1, the exact result for a ray with no usable root;
// ExpectDistance compares against it exactly.
constexpr double kMiss = -1.0 / 65536.0;
// Marks a root that lies behind the origin, where any non-positive distance passes.
constexpr double kNotAHit = 1e9;  // expectation: any value <= 0

void ExpectDistance(Fixed actual, double expected, double tolerance)
{
    // The sentinels are checked before the numeric case because they are not distances.
    if (expected == kNotAHit) {
        EXPECT_LE(actual, 0);
    } else if (expected == kMiss) {
        EXPECT_EQ(actual, -1);
    } else {
        EXPECT_NEAR(ToDouble(actual), expected, tolerance);
    }
}

} // namespace

TEST_F(VerticalCylinder, RootsOfTheWorkedExamples)
{
    struct Case {
        Vec3 origin;
        Vec3 dir;
        double cylinder, column, tube;
        double tolerance;
    };
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    const Vec3 inside = Point(0.7, 0.3, 3.2);
    // Each row gives the expected distance for the cylinder, column and tube. The tube takes the
    // far root, for example 6.297 against the solid's 3.785 on the first row. Rows whose origin is
    // inside the shape, or whose ray runs along the axis, give the solid no hit.
    const Case cases[] = {
        {camera, UnitDir(0.08, -0.1, 1.0), 3.785, 3.785, 6.297, 0.002},
        {camera, UnitDir(0.05, 0.9, 0.3), 11.94, kMiss, 19.28, 0.015},  // steep: column hit above top
        {camera, UnitDir(0.9, 0.3, 1.0), kMiss, kMiss, kMiss, 0},       // no real root
        {camera, UnitDir(-0.1, 0.0, -1.0), kNotAHit, kNotAHit, -3.77, 0.01},  // behind
        {inside, UnitDir(0.3, 0.2, 0.4), kNotAHit, kNotAHit, 1.044, 0.002},
        {camera, {0, kFixedOne, 0}, kMiss, kMiss, kMiss, 0},            // along the axis
        {inside, {0, -kFixedOne, 0}, kMiss, kMiss, kMiss, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir (" << c.dir.x << ", " << c.dir.y << ", " << c.dir.z
                                        << ")");
        // A fresh shape for each case, so no state from a previous ray carries over.
        CylinderY cylinder = ExampleCylinder<CylinderY>();
        ColumnY column = ExampleCylinder<ColumnY>();
        TubeY tube = ExampleCylinder<TubeY>();
        ExpectDistance(CameraDistance(cylinder, c.origin, c.dir), c.cylinder, c.tolerance);
        ExpectDistance(CameraDistance(column, c.origin, c.dir), c.column, c.tolerance);
        ExpectDistance(CameraDistance(tube, c.origin, c.dir), c.tube, c.tolerance);
    }
}

TEST_F(VerticalCylinder, ColumnCutsOnlyTheNearRootAtTop)
{
    ColumnY column = ExampleCylinder<ColumnY>();
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    const Vec3 dir = UnitDir(0.08, -0.1, 1.0);  // hits the wall at height 0.62
    const Fixed t = CameraDistance(column, camera, dir);
    ASSERT_GT(t, 0);
    const Fixed hitHeight = camera.y + FixMul(dir.y, t);
    // Setting top exactly to the hit height keeps the hit; one raw unit lower loses it.
    column.top = hitHeight;  // inclusive bound
    EXPECT_EQ(CameraDistance(column, camera, dir), t);
    column.top = hitHeight - 1;
    EXPECT_EQ(CameraDistance(column, camera, dir), -1);

    // From above the top, looking down through the open top at the far wall
    // below it: the near root lies above top, so the whole ray misses.
    column.top = Fix(1.0);
    const Vec3 above = Point(0.5, 3.0, 1.0);
    const Vec3 down = UnitDir(0.0, -1.0, 1.5);
    CylinderY uncut = ExampleCylinder<CylinderY>();
    // Confirms the ray does reach the uncut wall, so the column's -1 comes only from the top cut.
    ASSERT_GT(CameraDistance(uncut, above, down), 0);
    EXPECT_EQ(CameraDistance(column, above, down), -1);
}

TEST_F(VerticalCylinder, NormalsPointOutOfTheSolidAndIntoTheTube)
{
    const Vec3 p = Point(1.25, 5.0, 4.0);
    CylinderY cylinder = ExampleCylinder<CylinderY>();
    ColumnY column = ExampleCylinder<ColumnY>();
    TubeY tube = ExampleCylinder<TubeY>();
    Vec3 n;
    cylinder.NormalAt(&n, &p);
    // The point is offset (0.75, 4.75, 1.0) from the axis point, and 0.75 and 1.0 over the radius
    // 1.25 give (0.6, 0, 0.8), truncated in 16.16. The offset is the point minus the position, and
    // the tube negates both the normal and the offset.
    EXPECT_VEC_EQ(n, 39321, 0, 52428);  // (0.59999, 0, 0.79999)
    EXPECT_VEC_EQ(cylinder.surfaceOffset, Fix(0.75), Fix(4.75), Fix(1.0));
    column.NormalAt(&n, &p);
    EXPECT_VEC_EQ(n, 39321, 0, 52428);
    tube.NormalAt(&n, &p);
    EXPECT_VEC_EQ(n, -39321, 0, -52428);
    EXPECT_VEC_EQ(tube.surfaceOffset, Fix(-0.75), Fix(-4.75), Fix(-1.0));
}

TEST_F(VerticalCylinder, TextureCoordinates)
{
    const Vec3 p = Point(1.25, 5.0, 4.0);
    CylinderY cylinder = ExampleCylinder<CylinderY>();
    TubeY tube = ExampleCylinder<TubeY>();
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    cylinder.PrepareFrame(&camera);
    tube.PrepareFrame(&camera);
    Vec3 n;
    cylinder.NormalAt(&n, &p);
    cylinder.MapTexture(3, &p);
    // With textureRef (1.25, 0, 0), u = (1.25 * 0.75 + 6.25) * 32 = 230; v = (0.25 - 5.0 + 6.25) *
    // 32 = 48.
    EXPECT_EQ(us[3], Fix(230.0));
    EXPECT_EQ(vs[3], Fix(48.0));
    tube.NormalAt(&n, &p);
    tube.MapTexture(4, &p);
    EXPECT_EQ(us[4], Fix(115.0));
    EXPECT_EQ(vs[4], Fix(48.0));
    // After MapTexture the tube's offset is positive again, unlike after NormalAt alone.
    EXPECT_VEC_EQ(tube.surfaceOffset, Fix(0.75), Fix(4.75), Fix(1.0));

    // ColumnY writes nothing.
    ColumnY column = ExampleCylinder<ColumnY>();
    column.NormalAt(&n, &p);
    // Sentinels that would change if MapTexture wrote to slot 5.
    us[5] = vs[5] = 12345;
    column.MapTexture(5, &p);
    EXPECT_EQ(us[5], 12345);
    EXPECT_EQ(vs[5], 12345);
}

TEST_F(VerticalCylinder, CylinderTextureReadsTheOffsetOfTheLatestNormal)
{
    CylinderY cylinder = ExampleCylinder<CylinderY>();
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    cylinder.PrepareFrame(&camera);
    const Vec3 first = Point(1.25, 5.0, 4.0);
    const Vec3 second = Point(-0.75, 2.0, 3.0);
    Vec3 n;
    cylinder.NormalAt(&n, &first);
    cylinder.MapTexture(0, &second);
    // u uses the offset stored by the last NormalAt, not the point passed to MapTexture.
    EXPECT_EQ(us[0], Fix(230.0));                     // u from the first point
    EXPECT_EQ(vs[0], Fix((0.25 - 2.0 + 6.25) * 32));  // v from the second
    cylinder.NormalAt(&n, &second);
    cylinder.MapTexture(0, &second);
    EXPECT_EQ(us[0], Fix((1.25 * -1.25 + 6.25) * 32));
}

TEST_F(VerticalCylinder, CylinderTextureTurnsWithTheSceneClock)
{
    struct Case {
        int clock;
        double x, z;
    };
    // Clock 256 is a quarter turn and 1024 a full one; textureRef is (cos, 0, -sin) times the
    // radius.
    const Case cases[] = {
        {0, 1.25, 0.0}, {100, 1.022, -0.720}, {256, 0.0, -1.25}, {512, -1.25, 0.0}, {1024, 1.25, 0.0},
    };
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        CylinderY cylinder = ExampleCylinder<CylinderY>();
        TubeY tube = ExampleCylinder<TubeY>();
        sceneClock = c.clock;
        cylinder.PrepareFrame(&camera);
        tube.PrepareFrame(&camera);
        EXPECT_NEAR(ToDouble(cylinder.textureRef.x), c.x, 0.001);
        EXPECT_EQ(cylinder.textureRef.y, 0);
        EXPECT_NEAR(ToDouble(cylinder.textureRef.z), c.z, 0.001);
        EXPECT_EQ(cylinder.textureRef.x, FixMul(FixCos(c.clock), Fix(1.25)));
        EXPECT_EQ(cylinder.textureRef.z, -FixMul(FixSin(c.clock), Fix(1.25)));
        EXPECT_VEC_EQ(tube.textureRef, Fix(1.25), 0, 0);  // never turns
    }
    sceneClock = 0;
    CylinderY cylinder = ExampleCylinder<CylinderY>();
    cylinder.PrepareFrame(&camera);
    EXPECT_VEC_EQ(cylinder.textureRef, Fix(1.25), 0, 0);
    // SetSize puts the vector back to (radius, 0, 0).
    sceneClock = 300;
    cylinder.PrepareFrame(&camera);
    // SetSize resets the vector even after a turned frame.
    cylinder.SetSize(Fix(2.0));
    EXPECT_VEC_EQ(cylinder.textureRef, Fix(2.0), 0, 0);
}

TEST_F(VerticalCylinder, IntersectKeepsTheRayOffset)
{
    TubeY tube = ExampleCylinder<TubeY>();
    const Vec3 origin = Point(0.7, 0.3, 3.2);
    const Vec3 dir = UnitDir(0.3, 0.2, 0.4);
    const Vec3 before = origin;
    tube.Intersect(&origin, &dir);
    // The offset is origin minus position, for example z = 3.2 - 3.0 = 0.2; the caller's origin
    // stays unchanged.
    EXPECT_VEC_EQ(tube.rayOffset, Fix(0.7) - Fix(0.5), Fix(0.3) - Fix(0.25), Fix(0.2));
    EXPECT_VEC_EQ(origin, before.x, before.y, before.z);
}
