// Helpers shared by the primitive tests: fixed-point literals, unit
// directions normalised the way the ray table does it, camera queries through
// both entry points, and a fixture that owns the texture grids and restores
// the render-state values the primitives read.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "primitives/primitives.h"
#include "state/render_state.h"

inline Fixed Fix(double value) { return static_cast<Fixed>(std::llround(value * 65536.0)); }
inline double ToDouble(Fixed value) { return value / 65536.0; }

inline Vec3 Point(double x, double y, double z) { return {Fix(x), Fix(y), Fix(z)}; }

// A direction as the renderer sees it: rounded to Fixed, then normalised.
inline Vec3 UnitDir(double x, double y, double z)
{
    Vec3 v = Point(x, y, z);
    VecNormalize(v);
    return v;
}

// Prepares the object for a camera (cameraPos included, which Disc and ColumnY
// read), then asks both queries. A mismatch is a failure; the primary result
// is returned.
inline Fixed CameraDistance(Primitive& object, const Vec3& camera, const Vec3& dir)
{
    cameraPos = camera;
    object.PrepareFrame(&camera);
    const Fixed primary = object.IntersectPrimary(&dir);
    const Fixed general = object.Intersect(&camera, &dir);
    EXPECT_EQ(primary, general) << "IntersectPrimary and Intersect disagree";
    return primary;
}

class PrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedU = uGrid;
        savedV = vGrid;
        savedCamera = cameraPos;
        savedShift = sceneShift;
        savedClock = sceneClock;
        savedCos = texRotCos;
        savedSin = texRotSin;
        uGrid = us.data();
        vGrid = vs.data();
    }

    void TearDown() override
    {
        uGrid = savedU;
        vGrid = savedV;
        cameraPos = savedCamera;
        sceneShift = savedShift;
        sceneClock = savedClock;
        texRotCos = savedCos;
        texRotSin = savedSin;
    }

    std::vector<Fixed> us = std::vector<Fixed>(kGridPoints, 0);
    std::vector<Fixed> vs = std::vector<Fixed>(kGridPoints, 0);

private:
    Fixed* savedU = nullptr;
    Fixed* savedV = nullptr;
    Vec3 savedCamera = {0, 0, 0};
    Fixed savedShift = 0;
    int savedClock = 0;
    Fixed savedCos = 0;
    Fixed savedSin = 0;
};

// Raw component-wise comparison.
#define EXPECT_VEC_EQ(actual, ex, ey, ez)  \
    do {                                   \
        const Vec3 v_ = (actual);          \
        EXPECT_EQ(v_.x, (ex)) << "x";      \
        EXPECT_EQ(v_.y, (ey)) << "y";      \
        EXPECT_EQ(v_.z, (ez)) << "z";      \
    } while (0)
