// A shape's primary bound may leave it out of a tile only when its
// IntersectPrimary misses every ray of that tile.
#include "primitive_test_support.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "primitives/direct_calls.h"
#include "render/camera.h"
#include "render/ray_table.h"

namespace {

struct CullCase {
    const char* name;
    ShapeKind kind;
    Vec3 position;
    Fixed size;
};

// One object of each culled class; objects are never deleted through Primitive.
struct Shapes {
    Sphere sphere;
    CylinderY cylinderY;
    ColumnY columnY;
    CylinderX cylinderX;
    CylinderZ cylinderZ;
    Plane plane;
    Square square;
    Disc disc;

    Primitive& Of(ShapeKind kind)
    {
        switch (kind) {
        case ShapeKind::kSphere: return sphere;
        case ShapeKind::kCylinderY: return cylinderY;
        case ShapeKind::kColumnY: return columnY;
        case ShapeKind::kCylinderX: return cylinderX;
        case ShapeKind::kCylinderZ: return cylinderZ;
        case ShapeKind::kPlane: return plane;
        case ShapeKind::kSquare: return square;
        default: return disc;
        }
    }
};

}  // namespace

using PrimaryBounds = PrimitiveTest;

// Cases near the edges of the proof: tangent views, objects behind or around
// the camera, and offsets so large that the fixed-point steps wrap.
TEST_F(PrimaryBounds, AnObjectLeftOutOfATileMissesEveryRayOfIt)
{
    const CullCase cases[] = {
        {"sphere ahead", ShapeKind::kSphere, {0, 0, 0}, Fix(1.5)},
        {"sphere off to the side", ShapeKind::kSphere, {Fix(4.0), Fix(-1.0), Fix(2.0)}, Fix(0.5)},
        {"sphere behind the camera", ShapeKind::kSphere, {0, Fix(2.0), Fix(-20.0)}, Fix(1.0)},
        {"camera inside the sphere", ShapeKind::kSphere, {0, 0, 0}, Fix(30.0)},
        {"sphere far enough to wrap", ShapeKind::kSphere, {Fix(40.0), 0, Fix(250.0)}, Fix(5.0)},
        {"sphere beyond every range", ShapeKind::kSphere, {Fix(20000.0), Fix(9000.0), Fix(-30000.0)}, Fix(3.0)},
        {"column beside", ShapeKind::kCylinderY, {Fix(3.0), 0, 0}, Fix(0.5)},
        {"column behind", ShapeKind::kCylinderY, {0, 0, Fix(-14.0)}, Fix(0.5)},
        {"column far away", ShapeKind::kCylinderY, {Fix(-30.0), 0, Fix(200.0)}, Fix(2.0)},
        {"cut column", ShapeKind::kColumnY, {Fix(-2.0), 0, Fix(1.0)}, Fix(0.7)},
        {"bar across", ShapeKind::kCylinderX, {0, Fix(-1.0), 0}, Fix(0.3)},
        {"bar above the camera", ShapeKind::kCylinderX, {0, Fix(2.5), Fix(-10.0)}, Fix(0.2)},
        {"rail along", ShapeKind::kCylinderZ, {Fix(2.0), Fix(1.0), 0}, Fix(0.3)},
        {"rail through the camera", ShapeKind::kCylinderZ, {0, Fix(2.0), 0}, Fix(1.0)},
        {"floor", ShapeKind::kPlane, {0, 0, 0}, 0},
        {"ceiling", ShapeKind::kPlane, {0, Fix(5.0), 0}, 0},
        {"plane at eye height", ShapeKind::kPlane, {0, Fix(2.0), 0}, 0},
        {"far floor", ShapeKind::kPlane, {0, Fix(-30000.0), 0}, 0},
        {"square", ShapeKind::kSquare, {0, 0, 0}, Fix(4.0)},
        {"disc overhead", ShapeKind::kDisc, {0, Fix(4.0), 0}, Fix(3.0)},
    };
    const struct {
        Vec3 target, camera;
        int roll;
    } cameras[] = {
        {{0, 0, 0}, {0, Fix(2.0), Fix(-10.0)}, 0},
        {{0, Fix(-8.0), 0}, {Fix(1.0), Fix(3.0), Fix(-6.0)}, 40},
    };
    SetupProjection();
    Material material;
    int kept = 0, left = 0;
    for (const auto& view : cameras) {
        cameraPos = view.camera;
        cameraTarget = view.target;
        auto directions = std::make_unique<Vec3[]>(kGridPoints);
        BuildRayTable(directions.get(), view.roll);
        const RayTable rays(std::move(directions));
        const RayRange* ranges = rays.TileRanges();
        for (const CullCase& c : cases) {
            SCOPED_TRACE(c.name);
            Shapes shapes;
            Primitive* shape = &shapes.Of(c.kind);
            shape->position = c.position;
            shape->SetSize(c.size);
            shape->material = &material;
            shape->PrepareFrame(&cameraPos);
            for (int tile = 0; tile < kCullTiles; ++tile) {
                if (PrimaryMayHit(*shape, ranges[tile])) {
                    ++kept;
                    continue;
                }
                ++left;
                for (int y = 0; y < kGridHeight; ++y) {
                    for (int x = 0; x < kGridWidth; ++x) {
                        if (CullTileOf(x, y) != tile) continue;
                        ASSERT_LT(shape->IntersectPrimary(&rays[x + kGridWidth * y]), 1)
                            << "left out of tile " << tile << " but hit at " << x << ", " << y;
                    }
                }
            }
        }
    }
    // Both answers must occur, or the cases prove nothing.
    EXPECT_GT(kept, 0);
    EXPECT_GT(left, 0);
}

// Seen from inside, the far root counts: from a camera off the centre,
// looking further off it, the near root is behind the camera but the wall
// ahead is hit, so a near-root bound would drop it. These classes have none.
TEST_F(PrimaryBounds, InsidesAndTubesStayInEveryTile)
{
    SphereInside dome;
    TubeY shaft;
    TubeZ tunnel;
    const Vec3 camera = Point(1, 0, 0);
    const Vec3 dir = {kFixedOne, 0, 0};
    const RayRange alongX = {{dir.x, dir.y, dir.z}, {dir.x, dir.y, dir.z}};
    for (Primitive* shape : std::initializer_list<Primitive*>{&dome, &shaft, &tunnel}) {
        shape->position = Point(0, 0, 0);
        shape->SetSize(Fix(4.0));
        EXPECT_GE(CameraDistance(*shape, camera, dir), 1);
        EXPECT_TRUE(PrimaryMayHit(*shape, alongX));
    }
}
