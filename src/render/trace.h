// Ray shading: turns one trace-grid point into a shade value (shade-table
// index) and leaves its hit code in `hitIndex`. Only equality of hit codes
// and "code >= 128 means textured" matter to the rest of the renderer.
#pragma once

#include "math/fixed.h"
#include "math/vec3.h"

// Hit-code parts: object index plus these flags.
constexpr int kHitNone = -1;       // nothing hit, or the hit lies beyond farDistance
constexpr int kHitUnlit = 32;      // once per light that gave no diffuse light
constexpr int kHitMirror = 64;     // plus the index of the object seen in the mirror
constexpr int kHitTextured = 128;  // signed codes >= this are textured

// Shade values index a 65536-entry shade table: row * 256 + level.
constexpr int kMaxShade = 65535;

// Shade value of the primary ray of grid point (x, y) along the unit
// direction dir from cameraPos. Leaves the hit code in hitIndex and may
// write uGrid/vGrid at x + 321 * y and the lights' lastOccluder.
int TracePrimary(const Vec3* dir, int x, int y);

// TracePrimary with the same results, testing only the objects that
// PreparePrimaryCulling kept for the point's tile and making only the shadow
// queries that PrepareShadowCulling's bounds cannot rule out. Valid after both
// ran this frame.
int TracePrimaryCulled(const Vec3* dir, int x, int y);

// Light sum (not a level) found along one reflected ray, skipping the object
// at excludeIndex; backgroundShade when it hits nothing. Replaces shadeFlags
// by 64 plus the flags of the reflected hit and sets reflectHitIndex. Only
// TracePrimary calls it; origin and dir may be hitPoint and hitNormal.
Fixed TraceReflected(const Vec3* origin, const Vec3* dir, int excludeIndex);
