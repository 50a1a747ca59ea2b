#include "remaster/scene_pose.h"

#include <cmath>
#include <numbers>

#include "state/render_state.h"

namespace {

struct Point {
    double x, y, z;
};

double Real(Fixed v) { return v / 65536.0; }
Fixed ToFixed(double v) { return static_cast<Fixed>(std::lround(v * 65536.0)); }
Point Real(const Vec3& v) { return {Real(v.x), Real(v.y), Real(v.z)}; }
Vec3 ToFixed(const Point& p) { return {ToFixed(p.x), ToFixed(p.y), ToFixed(p.z)}; }

double Lerp(double a, double b, double f) { return a + (b - a) * f; }

struct Angle {
    double cos, sin;
};

// An angle of `clock` units (1/1024 turns), worked out with + - * / alone,
// which every machine rounds alike: the C libraries' sin and cos differ in
// the last bit (the page's from glibc's), and the pictures must not.
Angle Turn(double clock)
{
    // Whole quarter turns come off exactly; the rest, at most an eighth of
    // a turn, is summed from its Taylor series (terms past x^18 are below
    // 1e-19 there).
    const double quarters = std::nearbyint(clock / 256);
    const double x = (clock - quarters * 256) * (2 * std::numbers::pi / 1024);
    const double x2 = x * x;
    double s = 1, c = 1;
    for (int k = 9; k >= 1; --k) {
        s = 1 - x2 / ((2 * k) * (2 * k + 1)) * s;
        c = 1 - x2 / ((2 * k - 1) * (2 * k)) * c;
    }
    s *= x;
    switch (static_cast<int>(std::fmod(quarters, 4.0) + 4) % 4) {
    case 1: return {-s, c};
    case 2: return {-c, -s};
    case 3: return {s, -c};
    default: return {c, s};
    }
}

// As the scenes' RotateAboutY, at any angle.
Point RotateAboutY(const Point& p, const Angle& a)
{
    return {a.cos * p.x + a.sin * p.z, p.y, a.cos * p.z - a.sin * p.x};
}

Point RotateAboutX(const Point& p, const Angle& a)
{
    return {p.x, a.cos * p.y + a.sin * p.z, a.cos * p.z - a.sin * p.y};
}

// The tunnel scenes: every registered object at its base moved by offset.
void PlaceFromBases(const Vec3* bases, const Point& offset)
{
    for (int i = 0; i < objectCount; ++i) {
        const Point base = Real(bases[i]);
        objects[i]->position = ToFixed(Point{base.x + offset.x, base.y + offset.y, base.z + offset.z});
    }
}

double Clock(const MotionEnds& e) { return Lerp(e.clockA, e.clockB, e.fraction); }
double Shift(const MotionEnds& e) { return Lerp(Real(e.shiftA), Real(e.shiftB), e.fraction); }

// Scenes 4 to 7: the turning floor, the circling columns and the slide.
template <typename ColumnScene>
void PoseColumnSet(ColumnScene& live, const ColumnScene& a, const ColumnScene& b, const MotionEnds& e)
{
    const double clock = Clock(e);
    const Angle textureTurn = Turn(-clock);
    texRotCos = ToFixed(textureTurn.cos);
    texRotSin = ToFixed(textureTurn.sin);
    const double shift = ColumnScene::kShiftAmplitude * Turn(ColumnScene::kSlideRate * clock).sin;
    sceneShift = ToFixed(shift);
    for (int i = 0; i < 4; ++i) {
        Point p = RotateAboutY(Real(a.basePositions[i]), Turn(clock));
        p.z += shift;
        objects[i]->position = ToFixed(p);
    }
    for (int i = 4; i < objectCount; ++i)
        objects[i]->position.z = sceneShift;
    // Heights that carry on from frame to frame (the ball, the light) blend.
    live.ball.position.y = ToFixed(Lerp(Real(a.ball.position.y), Real(b.ball.position.y), e.fraction));
    live.light.position.y = ToFixed(Lerp(Real(a.light.position.y), Real(b.light.position.y), e.fraction));
    live.light.position.z = sceneShift;
}

} // namespace

void PoseBetween(Scene1& live, const Scene1& a, const Scene1&, const MotionEnds& e)
{
    const double clock = Clock(e), shift = Shift(e);
    const double bob = Turn(Scene1::kBobRate * clock).sin;
    PlaceFromBases(a.basePositions, {0, bob, shift});
    Point light = RotateAboutY(Real(a.lightBase), Turn(Scene1::kLightTurnRate * clock));
    light.y += bob;
    light.z += shift + Real(Scene1::kLightLead);
    live.light.position = ToFixed(light);
}

void PoseBetween(Scene2& live, const Scene2& a, const Scene2&, const MotionEnds& e)
{
    const double clock = Clock(e), shift = Shift(e);
    const double sway = Turn(Scene2::kSwayRate * clock).sin;
    PlaceFromBases(a.basePositions, {sway, 0, shift});
    const Point swing = RotateAboutY(Real(a.lightBase), Turn(Scene2::kLightTurnRate * clock));
    live.light.position = ToFixed(Point{sway, Real(a.lightBase.y), swing.z + shift + Real(Scene2::kLightLead)});
}

void PoseBetween(Scene3& live, const Scene3& a, const Scene3&, const MotionEnds& e)
{
    const double clock = Clock(e);
    for (int k = 0; k < 3; ++k)
        live.orbiters[k].position = ToFixed(RotateAboutX(RotateAboutY(Real(a.basePositions[k]), Turn(clock)), Turn(-clock)));
    live.core.SetSize(ToFixed(Real(Scene3::kCoreRadius) + Turn(Scene3::kPulseRate * clock).sin / 2));
}

void PoseBetween(Scene4& live, const Scene4& a, const Scene4& b, const MotionEnds& e) { PoseColumnSet(live, a, b, e); }
void PoseBetween(Scene5& live, const Scene5& a, const Scene5& b, const MotionEnds& e) { PoseColumnSet(live, a, b, e); }
void PoseBetween(Scene6& live, const Scene6& a, const Scene6& b, const MotionEnds& e) { PoseColumnSet(live, a, b, e); }
void PoseBetween(Scene7& live, const Scene7& a, const Scene7& b, const MotionEnds& e) { PoseColumnSet(live, a, b, e); }

void PoseBetween(Scene8& live, const Scene8& a, const Scene8& b, const MotionEnds& e)
{
    const double clock = Clock(e);
    for (int k = 0; k < 6; ++k) {
        // Each copy shows the sphere at its base before that frame's sinking.
        const double from = Real(a.spheres[k].position.y), to = Real(b.spheres[k].position.y);
        // A base that went up wrapped from the bottom to the top: the sphere
        // comes down from there, one frame's sinking above where it is next.
        const double height = to > from ? Lerp(to + Real(a.sinkSpeed), to, e.fraction) : Lerp(from, to, e.fraction);
        const Point base = {Real(a.basePositions[k].x), height, Real(a.basePositions[k].z)};
        live.spheres[k].position = ToFixed(RotateAboutY(base, Turn(clock)));
    }
}
