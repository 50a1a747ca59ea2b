// Primary-ray culling must never change a trace: an object left out of a
// tile has to miss every ray of that tile, and the culled scan must give the
// full scan's results for every point the renderer traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "primitives/primitives.h"
#include "render/primary_culling.h"
#include "render/render_state.h"
#include "render/shadow_culling.h"
#include "render/trace.h"
#include "scene_fixture.h"
#include "scenes/scene_build.h"
#include "scenes/scenes.h"

namespace {

constexpr Fixed F(double v) { return static_cast<Fixed>(v * 65536.0); }

// The exact component ranges of the rays of tile t, found the slow way.
std::vector<RayRange> TileRanges(const Vec3* rays)
{
    std::vector<RayRange> ranges(kCullTiles, RayRange{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}});
    for (int y = 0; y < kGridHeight; ++y) {
        for (int x = 0; x < kGridWidth; ++x) {
            RayRange& r = ranges[(y >> kCullTileShiftY) * kCullTilesAcross + (x >> kCullTileShiftX)];
            const Vec3& d = rays[x + kGridWidth * y];
            const Fixed c[3] = {d.x, d.y, d.z};
            for (int a = 0; a < 3; ++a) {
                r.lo[a] = std::min(r.lo[a], c[a]);
                r.hi[a] = std::max(r.hi[a], c[a]);
            }
        }
    }
    return ranges;
}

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

using PrimaryCulling = SceneTest;

// Cases near the edges of the proof: tangent views, objects behind or around
// the camera, and offsets so large that the fixed-point steps wrap.
TEST_F(PrimaryCulling, AnObjectLeftOutOfATileMissesEveryRayOfIt)
{
    const CullCase cases[] = {
        {"sphere ahead", ShapeKind::kSphere, {0, 0, 0}, F(1.5)},
        {"sphere off to the side", ShapeKind::kSphere, {F(4.0), F(-1.0), F(2.0)}, F(0.5)},
        {"sphere behind the camera", ShapeKind::kSphere, {0, F(2.0), F(-20.0)}, F(1.0)},
        {"camera inside the sphere", ShapeKind::kSphere, {0, 0, 0}, F(30.0)},
        {"sphere far enough to wrap", ShapeKind::kSphere, {F(40.0), 0, F(250.0)}, F(5.0)},
        {"sphere beyond every range", ShapeKind::kSphere, {F(20000.0), F(9000.0), F(-30000.0)}, F(3.0)},
        {"column beside", ShapeKind::kCylinderY, {F(3.0), 0, 0}, F(0.5)},
        {"column behind", ShapeKind::kCylinderY, {0, 0, F(-14.0)}, F(0.5)},
        {"column far away", ShapeKind::kCylinderY, {F(-30.0), 0, F(200.0)}, F(2.0)},
        {"cut column", ShapeKind::kColumnY, {F(-2.0), 0, F(1.0)}, F(0.7)},
        {"bar across", ShapeKind::kCylinderX, {0, F(-1.0), 0}, F(0.3)},
        {"bar above the camera", ShapeKind::kCylinderX, {0, F(2.5), F(-10.0)}, F(0.2)},
        {"rail along", ShapeKind::kCylinderZ, {F(2.0), F(1.0), 0}, F(0.3)},
        {"rail through the camera", ShapeKind::kCylinderZ, {0, F(2.0), 0}, F(1.0)},
        {"floor", ShapeKind::kPlane, {0, 0, 0}, 0},
        {"ceiling", ShapeKind::kPlane, {0, F(5.0), 0}, 0},
        {"plane at eye height", ShapeKind::kPlane, {0, F(2.0), 0}, 0},
        {"far floor", ShapeKind::kPlane, {0, F(-30000.0), 0}, 0},
        {"square", ShapeKind::kSquare, {0, 0, 0}, F(4.0)},
        {"disc overhead", ShapeKind::kDisc, {0, F(4.0), 0}, F(3.0)},
    };
    const struct {
        Vec3 target, camera;
        int roll;
    } cameras[] = {
        {{0, 0, 0}, {0, F(2.0), F(-10.0)}, 0},
        {{0, F(-8.0), 0}, {F(1.0), F(3.0), F(-6.0)}, 40},
    };
    Material material;
    int kept = 0, left = 0;
    for (const auto& view : cameras) {
        const std::unique_ptr<Vec3[]> rays = BuildSceneCamera(view.target, view.camera, view.roll);
        const std::vector<RayRange> ranges = TileRanges(rays.get());
        for (const CullCase& c : cases) {
            SCOPED_TRACE(c.name);
            Shapes shapes;
            Primitive* shape = &shapes.Of(c.kind);
            Configure(*shape, c.position, c.size, &material);
            shape->PrepareFrame(&cameraPos);
            for (int tile = 0; tile < kCullTiles; ++tile) {
                if (PrimaryMayHit(*shape, ranges[tile])) {
                    ++kept;
                    continue;
                }
                ++left;
                for (int y = 0; y < kGridHeight; ++y) {
                    for (int x = 0; x < kGridWidth; ++x) {
                        if ((y >> kCullTileShiftY) * kCullTilesAcross + (x >> kCullTileShiftX) != tile) continue;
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

// Every frame of the playlist in order: at every point the renderer may
// trace (even x and y), the culled scan (with culled shadow tests) and the
// full scan agree on the shade, the hit codes, the texture coordinates they
// write and the lights' occluder caches.
TEST_F(PrimaryCulling, CulledAndFullScansAgreeOnEveryTraceOfThePlaylist)
{
    auto scenes = std::make_unique<SceneSet>();
    constexpr Fixed kUnwritten = INT32_MIN + 7;
    long culledAway = 0;
    for (int n = 0; n < kSceneCount; ++n) {
        scenes->playlist[n]->Start();
        for (int frame = 1; frame <= kFramesPerScene; ++frame) {
            scenes->playlist[n]->Frame();
            PreparePrimaryCulling();
            PrepareShadowCulling();
            for (int y = 0; y < kGridHeight; y += 2) {
                for (int x = 0; x < kGridWidth; x += 2) {
                    const int g = x + kGridWidth * y;
                    culledAway += objectCount - CullCandidatesAt(x, y).count;
                    int occluders[kMaxLights];
                    for (int l = 0; l < lightCount; ++l) occluders[l] = lights[l]->lastOccluder;

                    uGrid[g] = vGrid[g] = kUnwritten;
                    const int fullShade = TracePrimary(&rayTable[g], x, y);
                    const int fullHit = hitIndex, fullReflect = reflectHitIndex;
                    const Fixed fullU = uGrid[g], fullV = vGrid[g];
                    int fullOccluders[kMaxLights];
                    for (int l = 0; l < lightCount; ++l) {
                        fullOccluders[l] = lights[l]->lastOccluder;
                        lights[l]->lastOccluder = occluders[l];
                    }

                    uGrid[g] = vGrid[g] = kUnwritten;
                    const int culledShade = TracePrimaryCulled(&rayTable[g], x, y);
                    const bool same = culledShade == fullShade && hitIndex == fullHit &&
                                      reflectHitIndex == fullReflect && uGrid[g] == fullU && vGrid[g] == fullV;
                    for (int l = 0; l < lightCount; ++l)
                        ASSERT_EQ(lights[l]->lastOccluder, fullOccluders[l]) << "scene " << n + 1 << " frame " << frame;
                    ASSERT_TRUE(same) << "scene " << n + 1 << " frame " << frame << " point " << x << ", " << y
                                      << ": shade " << culledShade << " vs " << fullShade << ", hit " << hitIndex
                                      << " vs " << fullHit;
                }
            }
        }
    }
    // The comparison means something only if objects were left out.
    EXPECT_GT(culledAway, 0);
}
