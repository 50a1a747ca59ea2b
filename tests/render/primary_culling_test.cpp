// Primary-ray culling must never change a trace: the culled scan must give
// the full scan's results for every point the renderer traces, over the
// whole playlist. That each shape's bound is exact on its own is tested with
// the shapes.
#include <gtest/gtest.h>

#include <memory>

#include "render/primary_culling.h"
#include "render/ray_table.h"
#include "render/shadow_culling.h"
#include "render_fixture.h"
#include "scenes/scenes.h"

namespace {

// The render fixture, with its texture and shade table in slot 0 where
// every scene's Start looks for them.
class PrimaryCulling : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        savedTexture = textureMaps[0];
        savedShades = shadeTables[0];
        textureMaps[0] = texture.data();
        shadeTables[0] = shadeTable.data();
    }

    void TearDown() override
    {
        textureMaps[0] = savedTexture;
        shadeTables[0] = savedShades;
        RenderFixture::TearDown();
    }

    uint8_t* savedTexture = nullptr;
    uint16_t* savedShades = nullptr;
};

}  // namespace

// Every frame of the playlist in order: at every point the renderer may
// trace (even x and y), the culled scan (with culled shadow tests) and the
// full scan agree on the shade, the hit codes, the texture coordinates they
// write and the lights' occluder caches.
TEST_F(PrimaryCulling, CulledAndFullScansAgreeOnEveryTraceOfThePlaylist)
{
    SetupProjection();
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
