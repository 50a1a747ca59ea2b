// The eight scenes together: what Start installs, the camera globals left by
// construction, stale objects entries, and no allocation after construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "render/camera.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {
// Counts every call of the replaced operator new, including array allocations that forward to it.
std::atomic<long> allocations{0};
}

// A counting replacement of the global allocator. It pairs malloc with free
// itself, which GCC cannot see through once the operators are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++allocations;
    // A zero-byte request is raised to one byte, so each call still returns a distinct pointer
    // that can be freed; a failed malloc throws bad_alloc, as operator new must.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form ignores the size, because malloc already tracks it.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The array forms forward to the scalar ones, so each array allocation is counted once and freed
// the same way.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

using SceneSetTest = SceneTest;

TEST_F(SceneSetTest, ConstructionLeavesScene4sCamera)
{
    // The camera globals get junk values first, so the checks below prove that construction itself
    // writes them; the expected values match the camera that the Start table lists for scenes 4
    // and 5.
    cameraPos = {1, 2, 3};
    cameraTarget = {4, 5, 6};
    auto scenes = std::make_unique<SceneSet>();
    EXPECT_EQ(cameraPos, (Vec3{0, 393216, -557056}));
    EXPECT_EQ(cameraTarget, (Vec3{0, 32768, 0}));
}

// Scene8's camera looks up the tube with a roll of 768.
TEST_F(SceneSetTest, EachSceneKeepsItsOwnRayTable)
{
    auto scenes = std::make_unique<SceneSet>();
    EXPECT_EQ(scenes->scene8.rays[0], (Vec3{-17799, 59507, -20909}));
    for (int i = 0; i < kSceneCount; ++i)
        for (int j = i + 1; j < kSceneCount; ++j) {
            // Each pair starts scene i, then scene j, and compares the installed table pointers,
            // so no two scenes can share one ray table.
            scenes->playlist[i]->Start();
            const Vec3* a = rayTable;
            scenes->playlist[j]->Start();
            EXPECT_NE(a, rayTable) << i << " " << j;
        }
}

TEST_F(SceneSetTest, StartInstallsTheScene)
{
    auto scenes = std::make_unique<SceneSet>();
    SceneSet& s = *scenes;
    // One row per scene, in playlist order: the objects Start must register, in order, plus its
    // light, ray table, clock, camera and fog range.
    const struct {
        Scene* scene;
        std::vector<Primitive*> registered;
        Light* light;
        const RayTable* rays;
        int clock;
        Vec3 camera;
        Fixed fogStart, farDistance;
    } cases[] = {
        {&s.scene1,
         {&s.scene1.rails[0], &s.scene1.rails[1], &s.scene1.rails[2], &s.scene1.rails[3], &s.scene1.bars[0],
          &s.scene1.bars[1], &s.scene1.bars[2], &s.scene1.bars[3], &s.scene1.tube},
         &s.scene1.light, &s.scene1.rays, 0, {58982, -150732, -196608}, 7 * 65536, 12 * 65536},
        {&s.scene2,
         {&s.scene2.ground, &s.scene2.rails[0], &s.scene2.rails[1], &s.scene2.bars[0], &s.scene2.bars[1],
          &s.scene2.bars[2], &s.scene2.tube},
         &s.scene2.light, &s.scene2.rays, 0, {-45875, 196608, -196608}, 10 * 65536, 17 * 65536},
        {&s.scene3,
         {&s.scene3.orbiters[0], &s.scene3.orbiters[1], &s.scene3.orbiters[2], &s.scene3.core, &s.scene3.dome},
         &s.scene3.light, &s.scene3.rays, 0, {131072, 131072, -327680}, 1540096, 1867776},
        {&s.scene4,
         {&s.scene4.columns[0], &s.scene4.columns[1], &s.scene4.columns[2], &s.scene4.columns[3], &s.scene4.ground,
          &s.scene4.ball, &s.scene4.disc},
         &s.scene4.light, &s.scene4.rays, -60, {0, 393216, -557056}, 10 * 65536, 17 * 65536},
        {&s.scene5,
         {&s.scene5.columns[0], &s.scene5.columns[1], &s.scene5.columns[2], &s.scene5.columns[3], &s.scene5.ground,
          &s.scene5.ball, &s.scene5.disc},
         &s.scene5.light, &s.scene5.rays, -60, {0, 393216, -557056}, 10 * 65536, 17 * 65536},
        {&s.scene6,
         {&s.scene6.columns[0], &s.scene6.columns[1], &s.scene6.columns[2], &s.scene6.columns[3], &s.scene6.ball,
          &s.scene6.disc},
         &s.scene6.light, &s.scene6.rays, -56, {0, 98304, 294912}, 10 * 65536, 17 * 65536},
        {&s.scene7,
         {&s.scene7.columns[0], &s.scene7.columns[1], &s.scene7.columns[2], &s.scene7.columns[3], &s.scene7.ball,
          &s.scene7.disc},
         &s.scene7.light, &s.scene7.rays, -56, {0, 98304, 294912}, 10 * 65536, 17 * 65536},
        {&s.scene8,
         {&s.scene8.tube, &s.scene8.spheres[0], &s.scene8.spheres[1], &s.scene8.spheres[2], &s.scene8.spheres[3],
          &s.scene8.spheres[4], &s.scene8.spheres[5]},
         &s.scene8.light, &s.scene8.rays, 100, {0, -1048576, -98304}, 8 * 65536, 15 * 65536},
    };
    for (int n = 0; n < kSceneCount; ++n) {
        const auto& c = cases[n];
        // The playlist must hold scene1 to scene8 in that order, or every later check would
        // compare against the wrong row.
        ASSERT_EQ(s.playlist[n], c.scene);
        // Sentinel values: Start must reset the background shade to 0 and the light count to 1.
        backgroundShade = 99;
        lightCount = 5;
        c.scene->Start();
        // The trace labels each failure with the 1-based scene number.
        SCOPED_TRACE(n + 1);
        // ASSERT rather than EXPECT, so the loop below never reads past the expected list.
        ASSERT_EQ(objectCount, static_cast<int>(c.registered.size()));
        for (int i = 0; i < objectCount; ++i)
            EXPECT_EQ(objects[i], c.registered[i]) << i;
        EXPECT_EQ(lights[0], c.light);
        EXPECT_EQ(lightCount, 1);
        EXPECT_EQ(backgroundShade, 0);
        EXPECT_EQ(sceneClock, c.clock);
        EXPECT_EQ(cameraPos, c.camera);
        EXPECT_EQ(fogStart, c.fogStart);
        EXPECT_EQ(farDistance, c.farDistance);
        // The fog scale is the reciprocal of the fog band's width; for scene1 that is 12 * 65536 -
        // 7 * 65536 = 327680.
        EXPECT_EQ(fogScale, FixRecip(c.farDistance - c.fogStart));
        EXPECT_EQ(rayTable, c.rays->Directions());
        EXPECT_EQ(rayTileRanges, c.rays->TileRanges());
        // Every scene draws with slot 0's texture and shade table, as set up by the fixture.
        EXPECT_EQ(activeTexture, textureMaps[0]);
        EXPECT_EQ(activeShadeTable, shadeTables[0]);
        for (int i = 0; i < objectCount; ++i)
            EXPECT_NE(objects[i]->material, nullptr) << i;
    }
}

// Scene3 registers five objects after Scene8's seven: entries 5 and 6 keep
// Scene8's spheres, which a Scene3 frame must neither prepare nor draw.
// Texture coordinates are cleared before each Scene3 frame: fills may read
// ones left over from earlier frames.
TEST_F(SceneSetTest, StaleObjectsAreLeftAndNeverRead)
{
    auto scenes = std::make_unique<SceneSet>();
    Scene3& scene3 = scenes->scene3;

    // Clearing the table first makes the baseline a frame of Scene3 with no leftover entries at
    // all.
    std::fill(std::begin(objects), std::end(objects), nullptr);
    scene3.Start();
    // The light state and the texture grids are reset before both Scene3 frames, so the two frames
    // start alike and their hashes can be compared.
    scene3.light.lastOccluder = 0;
    std::fill(uGrid, uGrid + kGridPoints, 0);
    std::fill(vGrid, vGrid + kGridPoints, 0);
    scene3.Frame();
    const uint64_t alone = FrameHash();

    scenes->scene8.Start();
    scenes->scene8.Frame();
    ASSERT_NE(FrameHash(), alone);  // the hash tells pictures apart
    // Scene8's frame has just prepared this sphere; if the later Scene3 frame prepared the stale
    // entry, this offset would change.
    const Vec3 preparedOffset = scenes->scene8.spheres[5].cameraOffset;
    scene3.Start();
    // Scene3's Start writes only entries 0 to 4, so entries 5 and 6 still point at Scene8's last
    // two spheres.
    EXPECT_EQ(objects[5], &scenes->scene8.spheres[4]);
    EXPECT_EQ(objects[6], &scenes->scene8.spheres[5]);
    scene3.light.lastOccluder = 0;
    std::fill(uGrid, uGrid + kGridPoints, 0);
    std::fill(vGrid, vGrid + kGridPoints, 0);
    scene3.Frame();
    // An equal hash shows that the stale entries changed nothing in the picture.
    EXPECT_EQ(FrameHash(), alone);
    EXPECT_EQ(scenes->scene8.spheres[5].cameraOffset, preparedOffset);
}

TEST_F(SceneSetTest, StartAndFrameAllocateNothing)
{
    auto scenes = std::make_unique<SceneSet>();
    for (int n = 0; n < kSceneCount; ++n) {
        // The count is taken after construction, so only Start and the frames are measured; the
        // second Frame also catches an allocation made on a later frame.
        const long before = allocations;
        scenes->playlist[n]->Start();
        scenes->playlist[n]->Frame();
        scenes->playlist[n]->Frame();
        EXPECT_EQ(allocations - before, 0) << "scene " << n + 1;
    }
}
