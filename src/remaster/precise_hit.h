// Double-precision geometry of a hit the fixed-point queries already chose.
// At 320 x 180 a 16.16 root or normal is far finer than a pixel; at 1920 x
// 1080 and up its last bits become a grain of about a light level per point
// on a thin rod, and a plane's 8-fraction-bit distance makes the floor's
// texture wobble. The remaster keeps the fixed queries to decide what is hit
// (so hit codes, culling and shadows agree with the exact mode) and takes the
// distance, point and normal of that hit again in doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"
#include "primitives/primitive.h"

struct DVec {
    double x = 0, y = 0, z = 0;
};

inline DVec operator+(const DVec& a, const DVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DVec operator-(const DVec& a, const DVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DVec operator*(const DVec& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(const DVec& a, const DVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const DVec& a) { return std::sqrt(Dot(a, a)); }

constexpr double kFixedUnit = 1.0 / kFixedOne;

inline double ToDouble(Fixed f) { return f * kFixedUnit; }
inline DVec ToDouble(const Vec3& v) { return {ToDouble(v.x), ToDouble(v.y), ToDouble(v.z)}; }

// Rounded to the nearest 16.16 value (halves to even), saturating far
// outside the scenes. A point takes some twenty of these (its light and
// shadow rays, its texture): clamped, then rounded by the conversion itself
// (one instruction, errno aside), they are four instructions and no branch.
inline Fixed ToFixed(double value)
{
    return static_cast<Fixed>(std::lrint(std::clamp(value * kFixedOne, -2147483648.0, 2147483647.0)));
}
inline Vec3 ToFixed(const DVec& v) { return {ToFixed(v.x), ToFixed(v.y), ToFixed(v.z)}; }

// The distance along the unit direction dir from origin to the surface of
// obj that its fixed query found at fixedT; fixedT (as a double) where the
// shape is not one the remaster knows or the double root does not exist
// (a grazing ray the fixed rounding counted as a hit).
double PreciseDistance(const Primitive& obj, const DVec& origin, const DVec& dir, Fixed fixedT);

// The unit normal of obj at point, as its NormalAt orients it.
DVec PreciseNormal(Primitive& obj, const DVec& point);
