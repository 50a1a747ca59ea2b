// The object interface of the ray tracer. The renderer sees an object only
// through these seven virtual operations (their order is fixed), the three
// flag bytes and its material. Distances are Fixed units along a unit
// direction; anything below 1 raw is a miss. Each operation says what it
// reads and writes: the remaster traces copies of the objects on several
// threads and relies on it.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"

struct Material {
    Fixed ambient = 25 * kFixedOne;   // times the light's ambient, added per light
    Fixed diffuse = 225 * kFixedOne;  // times intensity and the incidence cosine
    int reflective = 0;               // nonzero: shaded by one reflected ray
    int colourBase = 0;               // shade-table row * 256, added to the level
    int textured = 0;                 // nonzero: hit code flag 128; > 0: MapTexture is called
};

struct Light {
    int lastOccluder = 0;             // object that shadowed this light last; tested first
    Fixed ambient = 0;
    Fixed intensity = 0;
    Vec3 position = {0, 0, 0};
};

// The concrete class of an object, so that the tracer can call the eleven
// classes directly instead of through the table of virtual operations.
// kOther (any other class) always goes through the virtual call.
enum class ShapeKind : uint8_t {
    kOther,
    kPlane,
    kSquare,
    kDisc,
    kSphere,
    kSphereInside,
    kCylinderY,
    kColumnY,
    kTubeY,
    kCylinderX,
    kCylinderZ,
    kTubeZ,
};

class Primitive {
public:
    Material* material = nullptr;
    Vec3 position = {0, 0, 0};
    Vec3 axis = {0, 0, 0};
    uint8_t castsShadow = 1;
    uint8_t receivesShadow = 1;
    uint8_t noLighting = 0;
    ShapeKind kind = ShapeKind::kOther;  // set by each class's constructor

    // Distance along the unit direction `dir` from `origin` to the surface
    // the ray meets (below 1 raw: a miss, behind the origin included; no
    // class promises the nearest of two crossings beyond its own rule). Any
    // origin and direction are accepted: arithmetic wraps, nothing traps.
    // Writes nothing but the object's own query scratch (a copy per
    // thread, never shared), so it may be asked in any order, any number
    // of times per frame.
    virtual Fixed Intersect(const Vec3* origin, const Vec3* dir) = 0;
    // Intersect(&cameraPos, dir) bit for bit, from the terms the last
    // PrepareFrame stored: valid only after it, while the camera and the
    // object stay where they were then. Writes nothing.
    virtual Fixed IntersectPrimary(const Vec3* dir) = 0;
    // 1 when the object may reach the plane {p : normal . p = offset}, 0
    // only when it provably does not. Unbounded shapes answer 1. Writes
    // nothing.
    virtual int TouchesPlane(const Vec3* normal, Fixed offset) = 0;
    // The surface normal at `point`, a hit point of the last query, into
    // *out (unit length within rounding, facing the way the class says:
    // outward, inward or its stored axis). May write the object's scratch;
    // reads no render state.
    virtual void NormalAt(Vec3* out, const Vec3* point) = 0;
    // The texture coordinates of hit `point` into uGrid[gridIndex] and
    // vGrid[gridIndex] (state/render_state.h), the only render state it
    // writes. Called only for a material with textured > 0, and only with a
    // gridIndex of the frame's grid.
    virtual void MapTexture(int gridIndex, const Vec3* point) = 0;
    // Once per frame before any query, after the scene moved the object:
    // stores the terms IntersectPrimary and the culling bounds read for
    // `camera` and the current position, axis and scene globals. Writes
    // only the object.
    virtual void PrepareFrame(const Vec3* camera) = 0;
    // The object's size (radius, half side, or what the class names),
    // with every term derived from it. A scene calls it while building or
    // moving the object, never during a frame's queries. Writes only the
    // object.
    virtual void SetSize(Fixed size) = 0;

protected:
    Primitive() = default;
    ~Primitive() = default;  // objects live in their scenes; never deleted through this interface
};
