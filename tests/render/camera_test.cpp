#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "render/camera.h"
#include "render/ray_table.h"
#include "state/render_state.h"

namespace {

void ExpectVec(const Vec3& v, Fixed x, Fixed y, Fixed z, const char* what)
{
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
}

const Vec3& Entry(const std::vector<Vec3>& table, int x, int y) { return table[x + kGridWidth * y]; }

// Builds a table for a camera; one spare entry past the end holds a sentinel
// that must survive.
std::vector<Vec3> Build(const Vec3& pos, const Vec3& target, int roll)
{
    SetupProjection();
    cameraPos = pos;
    cameraTarget = target;
    std::vector<Vec3> table(kGridPoints + 1, Vec3{0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A});
    BuildRayTable(table.data(), roll);
    const Vec3& guard = table.back();
    EXPECT_TRUE(guard.x == 0x5A5A5A5A && guard.y == 0x5A5A5A5A && guard.z == 0x5A5A5A5A)
        << "BuildRayTable wrote past entry " << kGridPoints - 1;
    table.pop_back();
    return table;
}

} // namespace

TEST(SetupProjection, ThirtyDegreeHalfAngle)
{
    ASSERT_EQ(fovDegrees, 30.0f);
    SetupProjection();
    EXPECT_EQ(tanHalfFov, 37837);
    EXPECT_EQ(viewHalfHeight, 28407);
    EXPECT_EQ(pixelStepX, 235);
    EXPECT_EQ(pixelStepY, 235);
    // The rounded-down steps leave the grid off centre.
    EXPECT_EQ(-tanHalfFov + 320 * pixelStepX, 37363);
}

TEST(BuildRayTable, UprightCameraAlongZ)
{
    const std::vector<Vec3> table = Build({0, 0, 0}, {0, 0, 65536}, 0);
    ExpectVec(cameraForward, 0, 0, 65536, "cameraForward");
    ExpectVec(cameraRight, -65536, 0, 0, "cameraRight");
    ExpectVec(cameraUp, 0, 65536, 0, "cameraUp");
    ExpectVec(viewOrigin, 37837, 28407, 65536, "viewOrigin");
    ExpectVec(colStep, -235, 0, 0, "colStep");
    ExpectVec(rowStep, 0, 235, 0, "rowStep");
    // Column 0 looks toward +x, row 0 upward.
    ExpectVec(Entry(table, 0, 0), 31536, 17800, 54623, "grid (0, 0)");
    ExpectVec(Entry(table, 160, 90), 237, 207, 65536, "grid (160, 90)");
    ExpectVec(Entry(table, 320, 180), -31276, -17532, 54859, "grid (320, 180)");
}

TEST(BuildRayTable, RolledSceneEightCamera)
{
    const std::vector<Vec3> table = Build({0, -1048576, -98304}, {0, -524288, 0}, 768);
    ExpectVec(Entry(table, 0, 0), -17799, 59507, -20909, "grid (0, 0)");
    // The roll turns the picture a quarter turn: grid rows now step along x.
    EXPECT_EQ(rowStep.y, 0);
    EXPECT_NE(rowStep.x, 0);
}

// Normalising through a rounded-down reciprocal leaves every entry's squared
// length a few raw units off 1.0: within -6..+3 for the example camera and
// those of Scenes 1 and 8, while the cameras of Scenes 2 to 7 go up to +6.
TEST(BuildRayTable, EveryEntryOfEverySceneCameraIsNormalised)
{
    struct Camera {
        const char* name;
        Vec3 pos, target;
        int roll;
        int low, high;  // allowed range of (sum of squares - 1.0)
    };
    const Camera cameras[] = {
        {"example", {0, 0, 0}, {0, 0, 65536}, 0, -6, 3},
        {"Scene1", {58982, -150732, -196608}, {0, 65536, 262144}, 0, -6, 3},
        {"Scene2", {-45875, 196608, -196608}, {0, 0, 393216}, 0, -6, 6},
        {"Scene3", {131072, 131072, -327680}, {0, 0, 0}, 0, -6, 6},
        {"Scene4/5", {0, 393216, -557056}, {0, 32768, 0}, 0, -6, 6},
        {"Scene6/7", {0, 98304, 294912}, {0, 0, 0}, 0, -6, 6},
        {"Scene8", {0, -1048576, -98304}, {0, -524288, 0}, 768, -6, 3},
    };
    int highest = INT32_MIN;
    for (const Camera& camera : cameras) {
        const std::vector<Vec3> table = Build(camera.pos, camera.target, camera.roll);
        int low = INT32_MAX, high = INT32_MIN;
        for (const Vec3& d : table) {
            const int error = FixSquare(d.x) + FixSquare(d.y) + FixSquare(d.z) - kFixedOne;
            low = std::min(low, error);
            high = std::max(high, error);
        }
        EXPECT_GE(low, camera.low) << camera.name;
        EXPECT_LE(high, camera.high) << camera.name;
        highest = std::max(highest, high);
    }
    EXPECT_EQ(highest, 6);
}

// Each tile's range is exactly the least and greatest of each component over
// the tile's rays, the last row and column of tiles being partial; the
// ranges move with the table and are installed with it.
TEST(RayTable, TileRangesAreExactAndTravelWithTheTable)
{
    const std::vector<Vec3> built = Build({FixFromInt(1), FixFromInt(3), FixFromInt(-6)}, {0, FixFromInt(-8), 0}, 40);
    auto directions = std::make_unique<Vec3[]>(kGridPoints);
    std::copy(built.begin(), built.end(), directions.get());
    RayTable moved(std::move(directions));
    const RayTable table = std::move(moved);

    std::vector<RayRange> slow(kCullTiles, RayRange{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}});
    for (int y = 0; y < kGridHeight; ++y) {
        for (int x = 0; x < kGridWidth; ++x) {
            RayRange& r = slow[(y / 16) * 11 + x / 32];
            const Vec3& d = Entry(built, x, y);
            const Fixed c[3] = {d.x, d.y, d.z};
            for (int a = 0; a < 3; ++a) {
                r.lo[a] = std::min(r.lo[a], c[a]);
                r.hi[a] = std::max(r.hi[a], c[a]);
            }
        }
    }
    ASSERT_EQ(kCullTiles, 11 * 12);
    for (int tile = 0; tile < kCullTiles; ++tile) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(table.TileRanges()[tile].lo[a], slow[tile].lo[a]) << "tile " << tile << " axis " << a;
            EXPECT_EQ(table.TileRanges()[tile].hi[a], slow[tile].hi[a]) << "tile " << tile << " axis " << a;
        }
    }
    EXPECT_EQ(CullTileOf(320, 180), kCullTiles - 1);

    UseRayTable(table);
    EXPECT_EQ(rayTable, table.Directions());
    EXPECT_EQ(rayTileRanges, table.TileRanges());
    EXPECT_EQ(&table[kGridPoints - 1], table.Directions() + kGridPoints - 1);
    rayTable = nullptr;
    rayTileRanges = nullptr;
}
