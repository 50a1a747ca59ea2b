#include "primitive_test_support.h"

#include <random>

using HorizontalCylinder = PrimitiveTest;

namespace {

// Radius 1.25 about an axis through (0.5, 0.25, 3.0), as in the worked examples.
template <typename T>
T ExampleCylinder()
{
    T c;
    c.position = Point(0.5, 0.25, 3.0);
    c.SetSize(Fix(1.25));
    return c;
}

} // namespace

TEST_F(HorizontalCylinder, RodAcrossXFromOutside)
{
    struct Case {
        Vec3 dir;
        double expected;  // 0 means exactly -1
    };
    const Case cases[] = {
        {UnitDir(0.08, -0.1, 1.0), 3.837},
        {UnitDir(0.3, -0.2, 1.0), 3.986},
        {UnitDir(0.05, 0.9, 0.3), 0},     // no real root
        {UnitDir(-0.1, 0.0, -1.0), 0},    // rod behind the camera
        {{kFixedOne, 0, 0}, 0},           // along the axis
        {{-kFixedOne, 0, 0}, 0},
    };
    const Vec3 camera = Point(0.1, 1.0, -2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CylinderX rod = ExampleCylinder<CylinderX>();
        const Fixed t = CameraDistance(rod, camera, c.dir);
        if (c.expected == 0) {
            EXPECT_EQ(t, -1);
        } else {
            EXPECT_NEAR(ToDouble(t), c.expected, 0.002);
        }
    }
}

TEST_F(HorizontalCylinder, FromInsideTheZCylinder)
{
    struct Case {
        Vec3 dir;
        double tube;  // far root
        double tolerance;
    };
    const Case cases[] = {
        // Nearly along the axis: A is about 0.016, and dividing by it magnifies
        // the rounding of the direction to about 0.02.
        {UnitDir(0.08, -0.1, 1.0), 14.57, 0.025},
        {UnitDir(0.9, 0.3, 1.0), 1.973, 0.002},
        {UnitDir(0.3, 0.2, 0.05), 1.193, 0.002},
    };
    const Vec3 camera = Point(0.1, 0.7, -2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tube);
        CylinderZ rod = ExampleCylinder<CylinderZ>();
        TubeZ tube = ExampleCylinder<TubeZ>();
        EXPECT_LE(CameraDistance(rod, camera, c.dir), 0);
        EXPECT_NEAR(ToDouble(CameraDistance(tube, camera, c.dir)), c.tube, c.tolerance);
    }
}

TEST_F(HorizontalCylinder, RayAlongTheAxisIsMinusOneInsideAndOutside)
{
    const Vec3 alongZ = {0, 0, kFixedOne};
    const Vec3 backZ = {0, 0, -kFixedOne};
    for (const Vec3& origin : {Point(0.1, 0.7, -2.0), Point(3.0, 0.7, -2.0)}) {
        CylinderZ rod = ExampleCylinder<CylinderZ>();
        TubeZ tube = ExampleCylinder<TubeZ>();
        EXPECT_EQ(CameraDistance(rod, origin, alongZ), -1);
        EXPECT_EQ(CameraDistance(tube, origin, alongZ), -1);
        EXPECT_EQ(CameraDistance(tube, origin, backZ), -1);
    }
    CylinderX rod = ExampleCylinder<CylinderX>();
    const Vec3 alongX = {kFixedOne, 0, 0};
    EXPECT_EQ(CameraDistance(rod, Point(-4.0, 0.5, 3.0), alongX), -1);  // inside
    EXPECT_EQ(CameraDistance(rod, Point(-4.0, 3.0, 3.0), alongX), -1);  // outside
}

TEST_F(HorizontalCylinder, FromInsideTheRodSeesNothingAndTheTubeAlwaysAhead)
{
    constexpr unsigned kSeed = 7;
    std::mt19937 rng(kSeed);
    std::normal_distribution<double> n(0.0, 1.0);
    const Vec3 camera = Point(0.1, 0.7, -2.0);
    CylinderZ rod = ExampleCylinder<CylinderZ>();
    TubeZ tube = ExampleCylinder<TubeZ>();
    int tested = 0;
    while (tested < 500) {
        const Vec3 dir = UnitDir(n(rng), n(rng), n(rng));
        // Within about a degree of the axis A rounds to 0: see the next test.
        if (std::abs(dir.z) > Fix(0.9998)) {
            continue;
        }
        ++tested;
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << " dir " << dir.x << ", " << dir.y
                                        << ", " << dir.z);
        EXPECT_LE(CameraDistance(rod, camera, dir), 0);
        EXPECT_GT(CameraDistance(tube, camera, dir), 0);
    }
}

TEST_F(HorizontalCylinder, RayWithinRoundingOfTheAxisCountsAsParallel)
{
    // Normalised, this direction has z = -1.0 exactly, so A = 1 - z^2 is 0
    // although the ray is about 0.6 degrees off the axis.
    const Vec3 dir = {-542, -459, -65536};
    TubeZ tube = ExampleCylinder<TubeZ>();
    EXPECT_EQ(CameraDistance(tube, Point(0.1, 0.7, -2.0), dir), -1);
}

TEST_F(HorizontalCylinder, NormalsHaveNoAxisComponent)
{
    CylinderX rodX = ExampleCylinder<CylinderX>();
    CylinderZ rodZ = ExampleCylinder<CylinderZ>();
    TubeZ tube = ExampleCylinder<TubeZ>();
    Vec3 n;
    const Vec3 onX = Point(7.0, 1.0, 4.0);
    rodX.NormalAt(&n, &onX);
    EXPECT_VEC_EQ(n, 0, 39321, 52428);  // (0, 0.59999, 0.79999)
    const Vec3 onZ = Point(1.25, 1.25, 9.0);
    rodZ.NormalAt(&n, &onZ);
    EXPECT_VEC_EQ(n, 39321, 52428, 0);
    tube.NormalAt(&n, &onZ);
    EXPECT_VEC_EQ(n, -39321, -52428, 0);
    EXPECT_VEC_EQ(tube.surfaceOffset, Fix(-0.75), Fix(-1.0), Fix(-6.0));
}

TEST_F(HorizontalCylinder, TunnelTextureProjectsOntoTheFloorPlane)
{
    TubeZ tube = ExampleCylinder<TubeZ>();
    EXPECT_EQ(tube.textureBias, Fix(13.75));
    const Vec3 p = Point(1.25, 1.25, 9.0);
    Vec3 n;
    tube.NormalAt(&n, &p);
    tube.MapTexture(kGridPoints - 1, &p);
    EXPECT_EQ(us[kGridPoints - 1], Fix(232.0));
    EXPECT_EQ(vs[kGridPoints - 1], Fix(316.0));
    EXPECT_VEC_EQ(tube.surfaceOffset, Fix(0.75), Fix(1.0), Fix(6.0));
    // Floor and ceiling show the same pattern.
    const Vec3 floor = Point(1.25, -0.75, 9.0);
    tube.MapTexture(0, &floor);
    EXPECT_EQ(us[0], Fix(232.0));
    EXPECT_EQ(vs[0], Fix(316.0));

    // The rods write nothing.
    CylinderX rodX;
    CylinderZ rodZ;
    us[1] = vs[1] = 777;
    rodX.MapTexture(1, &p);
    rodZ.MapTexture(1, &p);
    EXPECT_EQ(us[1], 777);
    EXPECT_EQ(vs[1], 777);
}

TEST_F(HorizontalCylinder, PrepareFrameReadsTheStoredAxis)
{
    // The camera terms project on `axis`; with a default axis the axial
    // part is the plain component.
    CylinderX rod = ExampleCylinder<CylinderX>();
    const Vec3 camera = Point(2.5, 1.25, 3.0);
    rod.PrepareFrame(&camera);
    EXPECT_VEC_EQ(rod.cameraOffset, Fix(2.0), Fix(1.0), 0);
    EXPECT_EQ(rod.cameraAxial, Fix(2.0));
    EXPECT_EQ(rod.cameraConstant, Fix(1.0) - Fix(1.5625));
}
