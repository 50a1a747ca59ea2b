// The object interface of the ray tracer. The renderer sees an object only
// through these seven virtual operations (their order is fixed), the three
// flag bytes and its material. Distances are Fixed units along a unit
// direction; anything below 1 raw is a miss.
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

    virtual Fixed Intersect(const Vec3* origin, const Vec3* dir) = 0;
    virtual Fixed IntersectPrimary(const Vec3* dir) = 0;
    virtual int TouchesPlane(const Vec3* normal, Fixed offset) = 0;
    virtual void NormalAt(Vec3* out, const Vec3* point) = 0;
    virtual void MapTexture(int gridIndex, const Vec3* point) = 0;
    virtual void PrepareFrame(const Vec3* camera) = 0;
    virtual void SetSize(Fixed size) = 0;

protected:
    Primitive() = default;
    ~Primitive() = default;  // objects live in their scenes; never deleted through this interface
};
