// The tracer's direct calls and the cylinder queries against their
// definitions: every class called directly answers as its virtual operation
// does, and the cylinder roots equal the literal steps computed with the
// reference arithmetic, also with an axis that is not the unit axis.
#include "primitive_test_support.h"

#include <random>

#include "math/fixed_oracle.h"
#include "primitives/direct_calls.h"

namespace {

// One fixed seed makes every run draw the same rays. Each test and each ExpectLiteralRoots call
// reseeds, so every cylinder meets the same sequence.
constexpr unsigned kSeed = 77;
constexpr int kRays = 3000;

// Draws from the cube [-1, 1]³ and rejects vectors whose squared length is below 1e-4, so UnitDir
// is never handed one too short to normalise. The directions are therefore not uniform over the
// sphere.
Vec3 RandomDirection(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    double x, y, z;
    do {
        x = u(rng);
        y = u(rng);
        z = u(rng);
    } while (x * x + y * y + z * z < 1e-4);
    return UnitDir(x, y, z);
}

Vec3 RandomPoint(std::mt19937& rng, double range)
{
    std::uniform_real_distribution<double> u(-range, range);
    return Point(u(rng), u(rng), u(rng));
}

// Stands for any class the tracer does not know: it must still be asked.
class Probe final : public Primitive {
public:
    // Each answer is a component of the ray, so a direct call that skipped the Probe or called the
    // wrong operation shows as a mismatch.
    Fixed Intersect(const Vec3*, const Vec3* dir) override { return dir->x; }
    Fixed IntersectPrimary(const Vec3* dir) override { return dir->y; }
    int TouchesPlane(const Vec3*, Fixed) override { return 1; }
    void NormalAt(Vec3*, const Vec3*) override {}
    void MapTexture(int, const Vec3*) override {}
    void PrepareFrame(const Vec3*) override {}
    void SetSize(Fixed) override {}
};

// Shifts through unsigned, so a negative value wraps instead of taking the undefined left shift of
// a negative signed value.
int32_t Shl(int32_t v, int n) { return static_cast<int32_t>(static_cast<uint32_t>(v) << n); }

// The cylinder steps as written, with the reference arithmetic.
int32_t LiteralRoot(const Vec3& o, int32_t k, int32_t q, const Vec3& d, int32_t Vec3::*axis, bool farRoot)
{
    // Solves a·t² + b·t + q = 0 for the ray. Here a is 65536 less the squared axial part of d, and
    // b is twice the dot of o and d less the axial part times k. A discriminant b² − 4aq below
    // zero returns −1.
    const int32_t da = d.*axis;
    const int32_t a = 65536 - oracle::FixMul(da, da);
    const int32_t b = Shl(oracle::FixMul(o.x, d.x) + oracle::FixMul(o.y, d.y) + oracle::FixMul(o.z, d.z) -
                              oracle::FixMul(da, k),
                          1);
    const int32_t disc = oracle::FixMul(b, b) - Shl(oracle::FixMul(a, q), 2);
    if (disc < 0)
        return -1;
    const int32_t root = oracle::FixSqrt(disc);
    // The near root −(b + √disc) / 2a is taken unless farRoot asks for (√disc − b) / 2a.
    return oracle::FixDiv(farRoot ? root - b : -(b + root), Shl(a, 1));
}

int32_t Squares(const Vec3& o) { return oracle::FixMul(o.x, o.x) + oracle::FixMul(o.y, o.y) + oracle::FixMul(o.z, o.z); }

template <typename Cylinder>
void ExpectLiteralRoots(Cylinder& cylinder, int32_t Vec3::*axis, bool farRoot, const Vec3& tiltedAxis)
{
    std::mt19937 rng(kSeed);
    cylinder.position = Point(0.5, -0.25, 3.0);
    cylinder.SetSize(Fix(1.25));
    // The list copies the class's own axis before the loop overwrites it. The first pass therefore
    // uses the unit axis and the second the tilted one.
    for (const Vec3& axisField : {cylinder.axis, tiltedAxis}) {
        cylinder.axis = axisField;
        for (int i = 0; i < kRays; ++i) {
            const Vec3 camera = RandomPoint(rng, 8.0);
            const Vec3 d = RandomDirection(rng);
            // IntersectPrimary takes no origin, so the camera reaches it only through
            // PrepareFrame, which must come first.
            cylinder.PrepareFrame(&camera);
            Vec3 o;
            VecSub(o, camera, cylinder.position);
            // The primary query projects the offset onto the axis field. q is the offset's squared
            // length less k² and the squared radius.
            const int32_t k = oracle::FixMul(axisField.x, o.x) + oracle::FixMul(axisField.y, o.y) +
                              oracle::FixMul(axisField.z, o.z);
            const int32_t q = Squares(o) - oracle::FixMul(k, k) - cylinder.radiusSq;
            ASSERT_EQ(cylinder.IntersectPrimary(&d), LiteralRoot(o, k, q, d, axis, farRoot)) << "ray " << i;
            // The general query always takes the offset's own axial component.
            const int32_t ka = o.*axis;
            const int32_t qa = Squares(o) - oracle::FixMul(ka, ka) - cylinder.radiusSq;
            ASSERT_EQ(cylinder.Intersect(&camera, &d), LiteralRoot(o, ka, qa, d, axis, farRoot)) << "ray " << i;
        }
    }
}

} // namespace

using DirectCalls = PrimitiveTest;

TEST_F(DirectCalls, EveryClassAnswersAsThroughItsVirtualOperations)
{
    Plane plane;
    Square square;
    Disc disc;
    Sphere sphere;
    SphereInside dome;
    CylinderY cylinderY;
    ColumnY column;
    TubeY tubeY;
    CylinderX cylinderX;
    CylinderZ cylinderZ;
    TubeZ tubeZ;
    Probe probe;
    Primitive* all[] = {&plane, &square, &disc, &sphere, &dome, &cylinderY, &column, &tubeY,
                        &cylinderX, &cylinderZ, &tubeZ, &probe};
    std::mt19937 rng(kSeed);
    for (Primitive* object : all) {
        // Random positions and size 1.5 keep every object off the origin and off its default size.
        object->position = RandomPoint(rng, 2.0);
        object->SetSize(Fix(1.5));
    }
    for (int i = 0; i < kRays; ++i) {
        const Vec3 camera = RandomPoint(rng, 6.0);
        const Vec3 origin = RandomPoint(rng, 6.0);
        const Vec3 d = RandomDirection(rng);
        cameraPos = camera;
        for (Primitive* object : all) {
            // Each object is prepared for this ray's camera before both queries.
            object->PrepareFrame(&camera);
            ASSERT_EQ(DirectIntersectPrimary(*object, &d), object->IntersectPrimary(&d))
                << "kind " << static_cast<int>(object->kind) << ", ray " << i;
            // The general query gets a separate random origin, so agreement cannot come from the
            // prepared camera alone.
            ASSERT_EQ(DirectIntersect(*object, &origin, &d), object->Intersect(&origin, &d))
                << "kind " << static_cast<int>(object->kind) << ", ray " << i;
        }
    }
}

TEST_F(DirectCalls, CylinderRootsFollowTheStepsForAnyAxisField)
{
    // An axis field off the unit axis: the camera's axial term then differs
    // from the offset's component and nothing cancels.
    const Vec3 tiltedY = UnitDir(0.2, 0.95, -0.1), tiltedX = UnitDir(0.9, 0.3, 0.1), tiltedZ = UnitDir(0.1, -0.3, 0.9);
    CylinderY cylinderY;
    TubeY tubeY;
    CylinderX cylinderX;
    CylinderZ cylinderZ;
    TubeZ tubeZ;
    // The tubes take the far root and the solid cylinders the near one.
    ExpectLiteralRoots(cylinderY, &Vec3::y, false, tiltedY);
    ExpectLiteralRoots(tubeY, &Vec3::y, true, tiltedY);
    ExpectLiteralRoots(cylinderX, &Vec3::x, false, tiltedX);
    ExpectLiteralRoots(cylinderZ, &Vec3::z, false, tiltedZ);
    ExpectLiteralRoots(tubeZ, &Vec3::z, true, tiltedZ);
}
