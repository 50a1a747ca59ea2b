// A scene between two of its frames. The exact scenes move in whole steps
// of their clock (1/1024 turns) once a frame; the remaster shows them at any
// time between, so it takes the scene as its motion left it at frame n and
// at frame n + 1 and poses the installed objects from the terms the motion
// computes from: the clock and the slide blended, then angles turned in
// double (fractional), places and sizes written back. Quantities that carry
// on from frame to frame (a falling ball, a sinking light) blend linearly.
// Jumps are not motion: a sphere that wraps from the bottom of the spiral to
// its top moves on from where it reappears.
#pragma once

#include "scenes/scene_set.h"

// The clock and the slide as each frame's motion found them, and how far
// between the two frames the picture is (0 <= fraction < 1).
struct MotionEnds {
    int clockA = 0, clockB = 0;
    Fixed shiftA = 0, shiftB = 0;
    double fraction = 0;
};

// Each writes the installed objects, the light and the floor texture's turn
// (the render state) for scene `live` between a and b: copies of it taken
// right after frame n's motion and frame n + 1's.
void PoseBetween(Scene1& live, const Scene1& a, const Scene1& b, const MotionEnds& ends);
void PoseBetween(Scene2& live, const Scene2& a, const Scene2& b, const MotionEnds& ends);
void PoseBetween(Scene3& live, const Scene3& a, const Scene3& b, const MotionEnds& ends);
void PoseBetween(Scene4& live, const Scene4& a, const Scene4& b, const MotionEnds& ends);
void PoseBetween(Scene5& live, const Scene5& a, const Scene5& b, const MotionEnds& ends);
void PoseBetween(Scene6& live, const Scene6& a, const Scene6& b, const MotionEnds& ends);
void PoseBetween(Scene7& live, const Scene7& a, const Scene7& b, const MotionEnds& ends);
void PoseBetween(Scene8& live, const Scene8& a, const Scene8& b, const MotionEnds& ends);
