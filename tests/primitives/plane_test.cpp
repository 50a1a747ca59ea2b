#include "primitive_test_support.h"

#include <cstdint>

using HorizontalSurface = PrimitiveTest;

namespace {

// A direction whose y component is exactly dy (the planes read nothing else
// for the distance); x makes it unit length.
Vec3 DownwardDir(Fixed dy) { return {Fix(std::sqrt(1.0 - ToDouble(dy) * ToDouble(dy))), dy, 0}; }

const Vec3 kStraightDown = {0, -kFixedOne, 0};
const Vec3 kStraightUp = {0, kFixedOne, 0};

} // namespace

TEST_F(HorizontalSurface, PlaneDistanceHasEightFractionBits)
{
    struct Case {
        Fixed dy;
        Fixed expected;
    };
    const Case cases[] = {
        {Fix(-0.5), 524288},       // exactly 8.0
        {Fix(-0.4375), 599040},    // 9.142857 truncated to 9.140625
        {Fix(-1.0), 4 * kFixedOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        Plane plane;
        plane.position.y = Fix(-1.0);
        plane.SetSize(0);
        const Vec3 camera = Point(0.0, 3.0, 0.0);
        const Vec3 dir = DownwardDir(c.dy);
        EXPECT_EQ(CameraDistance(plane, camera, dir), c.expected);
        EXPECT_EQ(plane.cameraTerm, Fix(-4.0) * 256);
        EXPECT_EQ(CameraDistance(plane, camera, dir) & 0xff, 0);
    }
}

TEST_F(HorizontalSurface, ParallelRayMissesEverySurface)
{
    Plane plane;
    Square square;
    Disc disc;
    Primitive* surfaces[] = {&plane, &square, &disc};
    const Vec3 flat = UnitDir(0.3, 0.0, 1.0);
    for (const Vec3& camera : {Point(0.0, 0.0, 0.0), Point(0.2, 1.0, -0.3)}) {
        for (Primitive* p : surfaces) {
            EXPECT_EQ(CameraDistance(*p, camera, flat), -1);
        }
    }
}

TEST_F(HorizontalSurface, RayLeavingTheSurface)
{
    // Camera 2 units above a surface at y = 0 looking up: the crossing is 2 behind.
    const Vec3 camera = Point(0.25, 2.0, -0.25);
    Plane plane;
    Disc disc;
    Square square;
    EXPECT_EQ(CameraDistance(plane, camera, kStraightUp), -1);
    EXPECT_EQ(CameraDistance(disc, camera, kStraightUp), -1);
    // The square returns the negative distance when the crossing lies inside it...
    EXPECT_EQ(CameraDistance(square, camera, kStraightUp), Fix(-2.0));
    // ...and -1 when it lies outside.
    EXPECT_EQ(CameraDistance(square, Point(3.0, 2.0, 0.0), kStraightUp), -1);
}

TEST_F(HorizontalSurface, RayStartingOnTheSurface)
{
    const Vec3 dir = UnitDir(0.2, -1.0, 0.1);
    Plane plane;
    Disc disc;
    Square square;
    EXPECT_EQ(CameraDistance(plane, Point(0.5, 0.0, 0.5), dir), -1);
    EXPECT_EQ(CameraDistance(disc, Point(0.5, 0.0, 0.5), dir), -1);
    EXPECT_EQ(CameraDistance(square, Point(0.5, 0.0, 0.5), dir), 0);  // over the square
    EXPECT_EQ(CameraDistance(square, Point(1.5, 0.0, 0.5), dir), -1);
}

TEST_F(HorizontalSurface, NearCrossingsAreRejectedBelowSixteenRaw)
{
    // 256 raw is the smallest non-zero distance; a crossing nearer than that
    // truncates to 0, which Plane and Disc turn into -1.
    Plane plane;
    Disc disc;
    EXPECT_EQ(CameraDistance(plane, {0, 256, 0}, kStraightDown), 256);
    EXPECT_EQ(CameraDistance(disc, {0, 256, 0}, kStraightDown), 256);
    EXPECT_EQ(CameraDistance(plane, {0, 255, 0}, kStraightDown), -1);
    EXPECT_EQ(CameraDistance(disc, {0, 255, 0}, kStraightDown), -1);
}

TEST_F(HorizontalSurface, EdgeOfSquareAndRimOfDiscCountAsInside)
{
    Square square;  // half side 1.0 about the origin
    square.position = Point(2.0, 0.0, -1.0);
    EXPECT_EQ(CameraDistance(square, Point(3.0, 2.0, -1.0), kStraightDown), Fix(2.0));
    EXPECT_EQ(CameraDistance(square, Point(1.0, 2.0, -2.0), kStraightDown), Fix(2.0));
    EXPECT_EQ(CameraDistance(square, {Fix(3.0) + 1, Fix(2.0), Fix(-1.0)}, kStraightDown), -1);
    EXPECT_EQ(CameraDistance(square, {Fix(2.0), Fix(2.0), Fix(-2.0) - 1}, kStraightDown), -1);

    sceneShift = Fix(1.0);
    Disc disc;
    disc.SetSize(Fix(2.0));
    EXPECT_EQ(CameraDistance(disc, Point(0.0, 3.0, 3.0), kStraightDown), Fix(3.0));
    EXPECT_EQ(CameraDistance(disc, Point(-2.0, 3.0, 1.0), kStraightDown), Fix(3.0));
    EXPECT_EQ(CameraDistance(disc, {0, Fix(3.0), Fix(3.0) + 1}, kStraightDown), -1);
}

TEST_F(HorizontalSurface, DiscCircleIsCentredOnTheTravelLine)
{
    sceneShift = Fix(1.0);
    Disc disc;
    disc.position = Point(5.0, -1.0, 7.0);
    disc.SetSize(Fix(2.0));
    struct Case {
        Vec3 camera;  // straight above the point where the ray meets y = -1
        bool hit;
    };
    const Case cases[] = {
        {Point(0.0, 2.0, 1.0), true},   {Point(1.9, 2.0, 1.0), true},
        {Point(0.0, 2.0, -0.9), true},  {Point(1.2, 2.0, 2.5), true},
        {Point(2.1, 2.0, 1.0), false},  {Point(0.0, 2.0, 3.1), false},
        {Point(5.0, 2.0, 7.0), false},  {Point(4.0, 2.0, 6.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ToDouble(c.camera.x) << ", " << ToDouble(c.camera.z));
        EXPECT_EQ(CameraDistance(disc, c.camera, kStraightDown), c.hit ? Fix(3.0) : -1);
    }
    // A slanted ray that crosses y = -1 at (0, 1) after starting far from it.
    const Vec3 slanted = UnitDir(-1.0, -1.0, 0.0);
    const Fixed t = CameraDistance(disc, Point(3.0, 2.0, 1.0), slanted);
    EXPECT_NEAR(ToDouble(t), 3.0 * std::sqrt(2.0), 0.01);

    // The texture stays centred on the position.
    texRotCos = kFixedOne;
    texRotSin = 0;
    const Vec3 centre = Point(5.0, -1.0, 7.0);
    disc.MapTexture(7, &centre);
    EXPECT_EQ(us[7], Fix(4.0) << 4);
    EXPECT_EQ(vs[7], Fix(4.0) << 4);
}

TEST_F(HorizontalSurface, DiscLatchesHeightAtPrepareFrame)
{
    Disc disc;
    disc.position.y = Fix(-1.0);
    const Vec3 camera = Point(0.0, 1.0, 0.0);
    // Intersect still sees the height of construction until the next PrepareFrame.
    EXPECT_EQ(disc.Intersect(&camera, &kStraightDown), Fix(1.0));
    disc.PrepareFrame(&camera);
    EXPECT_EQ(disc.height, Fix(-1.0));
    EXPECT_EQ(disc.Intersect(&camera, &kStraightDown), Fix(2.0));
}

TEST_F(HorizontalSurface, PlaneKeepsHeightUntilSetSize)
{
    Plane plane;
    plane.position.y = Fix(-2.0);
    const Vec3 camera = Point(0.0, 1.0, 0.0);
    EXPECT_EQ(CameraDistance(plane, camera, kStraightDown), Fix(1.0));
    plane.SetSize(Fix(123.0));  // the argument is ignored
    EXPECT_EQ(plane.height, Fix(-2.0));
    EXPECT_EQ(CameraDistance(plane, camera, kStraightDown), Fix(3.0));
}

TEST_F(HorizontalSurface, SquareFollowsItsPosition)
{
    Square square;
    square.SetSize(Fix(0.5));
    square.position = Point(4.0, 1.0, 4.0);
    const Vec3 camera = Point(4.25, 3.0, 3.75);
    EXPECT_EQ(CameraDistance(square, camera, kStraightDown), Fix(2.0));
    square.position = Point(5.0, 0.5, 4.0);
    EXPECT_EQ(CameraDistance(square, camera, kStraightDown), -1);
    EXPECT_EQ(CameraDistance(square, Point(5.0, 3.0, 4.0), kStraightDown), Fix(2.5));
}

TEST_F(HorizontalSurface, NormalIsTheStoredAxisFromEitherSide)
{
    Plane plane;
    Square square;
    Disc disc;
    for (Primitive* p : {static_cast<Primitive*>(&plane), static_cast<Primitive*>(&square),
                         static_cast<Primitive*>(&disc)}) {
        const Vec3 below = Point(0.1, -3.0, 0.2);
        Vec3 n = {1, 2, 3};
        p->NormalAt(&n, &below);
        EXPECT_VEC_EQ(n, 0, kFixedOne, 0);
    }
}

TEST_F(HorizontalSurface, TextureCoordinates)
{
    Plane plane;
    plane.position = Point(1.0, -1.0, 2.0);
    const Vec3 p = Point(0.25, -1.0, 3.5);
    plane.MapTexture(kGridPoints - 1, &p);
    EXPECT_EQ(us[kGridPoints - 1], Fix(524.0));
    EXPECT_EQ(vs[kGridPoints - 1], Fix(488.0));

    // Square and disc, half side / radius 1.5, unturned and a quarter turn.
    struct Case {
        Fixed cos, sin;
        double u, v;  // dx = 0.75, dz = -1.5, offset 2.25
    };
    const Case cases[] = {
        {kFixedOne, 0, (0.75 + 2.25) * 16, (-1.5 + 2.25) * 16},
        {0, kFixedOne, (-1.5 + 2.25) * 16, (-0.75 + 2.25) * 16},
        {0, -kFixedOne, (1.5 + 2.25) * 16, (0.75 + 2.25) * 16},
    };
    Square square;
    square.SetSize(Fix(1.5));
    Disc disc;
    disc.SetSize(Fix(1.5));
    square.position = disc.position = Point(1.0, 0.0, 2.0);
    const Vec3 q = Point(0.25, 0.0, 3.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cos " << c.cos << " sin " << c.sin);
        texRotCos = c.cos;
        texRotSin = c.sin;
        square.MapTexture(0, &q);
        EXPECT_EQ(us[0], Fix(c.u));
        EXPECT_EQ(vs[0], Fix(c.v));
        disc.MapTexture(1, &q);
        EXPECT_EQ(us[1], Fix(c.u));
        EXPECT_EQ(vs[1], Fix(c.v));
    }
}

TEST_F(HorizontalSurface, HeightDifferenceAtTheLimitDoesNotTrap)
{
    // (-128.0 << 8) is INT32_MIN; divided by a direction of -1 raw the quotient
    // wraps, and the distance comes out 0: a miss, not a crash.
    Plane plane;
    plane.position.y = Fix(-128.0);
    plane.SetSize(0);
    const Vec3 dir = {kFixedOne, -1, 0};
    EXPECT_EQ(CameraDistance(plane, Point(0.0, 0.0, 0.0), dir), -1);
}
