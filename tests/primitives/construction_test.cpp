/*
 * Checks what each primitive class holds right after default construction. These are the shared
 * fields every kind starts with, and the size-dependent fields, which match a size of one.
 */
#include "primitive_test_support.h"

namespace {

// Pairs a primitive with its expected axis, so one loop checks all eleven kinds.
struct Built {
    const char* name;
    Primitive* object;
    Vec3 axis;
};

} // namespace

TEST(Construction, CommonFieldsFollowTheConstructionSteps)
{
    Plane plane;
    Square square;
    Disc disc;
    Sphere sphere;
    SphereInside sphereInside;
    CylinderY cylinderY;
    ColumnY columnY;
    TubeY tubeY;
    CylinderX cylinderX;
    CylinderZ cylinderZ;
    TubeZ tubeZ;
    const Vec3 up = {0, kFixedOne, 0};
    const Vec3 alongX = {kFixedOne, 0, 0};
    const Vec3 alongZ = {0, 0, kFixedOne};
    // Spheres have no axis, so theirs stays zero.
    const Vec3 none = {0, 0, 0};
    const Built table[] = {
        {"Plane", &plane, up},           {"Square", &square, up},
        {"Disc", &disc, up},             {"Sphere", &sphere, none},
        {"SphereInside", &sphereInside, none},
        {"CylinderY", &cylinderY, up},   {"ColumnY", &columnY, up},
        {"TubeY", &tubeY, up},           {"CylinderX", &cylinderX, alongX},
        {"CylinderZ", &cylinderZ, alongZ}, {"TubeZ", &tubeZ, alongZ},
    };
    for (const Built& b : table) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.object->material, nullptr);
        EXPECT_VEC_EQ(b.object->position, 0, 0, 0);
        EXPECT_VEC_EQ(b.object->axis, b.axis.x, b.axis.y, b.axis.z);
        // Every kind starts out casting and receiving shadows, with lighting on.
        EXPECT_EQ(b.object->castsShadow, 1);
        EXPECT_EQ(b.object->receivesShadow, 1);
        EXPECT_EQ(b.object->noLighting, 0);
    }
}

TEST(Construction, SizeIsOneAndPlaneLatchesHeightZero)
{
    // A plane's height starts at zero, not one. Every other size field matches a size of one, and
    // the squared ones are one too, since one squared is one.
    EXPECT_EQ(Plane().height, 0);
    EXPECT_EQ(Square().halfSize, kFixedOne);
    EXPECT_EQ(Square().halfSizeSq, kFixedOne);
    EXPECT_EQ(Disc().radius, kFixedOne);
    EXPECT_EQ(Disc().radiusSq, kFixedOne);
    EXPECT_EQ(Sphere().radius, kFixedOne);
    EXPECT_EQ(SphereInside().invRadius, kFixedOne);
    EXPECT_EQ(CylinderY().radius, kFixedOne);
    EXPECT_VEC_EQ(CylinderY().textureRef, kFixedOne, 0, 0);
    // With radius one, the Y cylinder's texture bias is 4 whole units.
    EXPECT_EQ(CylinderY().textureBias, 4 * kFixedOne);
    EXPECT_EQ(ColumnY().radius, kFixedOne);
    EXPECT_EQ(ColumnY().top, kFixedOne);
    EXPECT_EQ(TubeY().radiusSq, kFixedOne);
    EXPECT_EQ(CylinderX().invRadius, kFixedOne);
    EXPECT_EQ(CylinderZ().radius, kFixedOne);
    EXPECT_EQ(TubeZ().textureBias, 9 * kFixedOne);  // radius + 8 * radius^2
}
