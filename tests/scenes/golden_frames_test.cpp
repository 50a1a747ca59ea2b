// Regression guard: FNV-1a 64 hashes of chosen frames when the whole
// playlist is played as the driver plays it (all 280 frames in order, the
// last four of each scene faded), with the default data set.
//
// To regenerate deliberately, after checking that every other scene test
// passes: VELMORA_PRINT_GOLDEN=1 ./test_scenes --gtest_filter='GoldenFrames.*'
// prints the current table in source form; paste it over kGolden below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assets/shade_table.h"
#include "assets/texture.h"
#include "platform/handheld/device_files.h"
#include "state/render_state.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {

// The last frames are left out: at fade levels 180 and 240 most scenes are black.
constexpr int kGoldenFrames[] = {1, 15, 25, 32};
constexpr int kPerScene = sizeof(kGoldenFrames) / sizeof(kGoldenFrames[0]);

// kGolden[scene][i] is the hash of frame kGoldenFrames[i] of that scene.
constexpr uint64_t kGolden[kSceneCount][kPerScene] = {
    {0x8651ba14cf4af158ull, 0xc583387a7492e41aull, 0x0456fd0eb4659b19ull, 0x09ed17bd8b08274full},
    {0x07ac6685e880d5bbull, 0xcfce9a92c1b054a8ull, 0xba788ebb1687eae0ull, 0x7ca5dc3fe8076da3ull},
    {0x621082b7445cb8b1ull, 0x47e9ae98183aa918ull, 0x8aefd869c3a6b2d8ull, 0x124ac4c610f5a0c7ull},
    {0x3af8223e11106789ull, 0x2d367dd9c3d1dff3ull, 0x20d2c3df73afab68ull, 0xadaf7bd2a1a77384ull},
    {0x87eb0c2a3e68edbbull, 0x3193a9eb8f8bdc8full, 0x5add61ce70044dd7ull, 0x2b35a22ac8dec2c1ull},
    {0x6f4c8a28568563abull, 0x37c8998b95798e0cull, 0x0ce8e7626a70afcfull, 0x98d8359060d74789ull},
    {0xf7ca953835bbc0afull, 0x1edde8b92af2f3ffull, 0x38d81b4173463861ull, 0xad55f5a23aa62eb5ull},
    {0x1cfa4e15dbd2aca4ull, 0x6aeb2d6aac85b076ull, 0x0460119a5119c7dbull, 0xd64eccd3fff8d5b4ull},
};

void LoadDefaultDataSet()
{
    if (const char* build = std::getenv("VELMORA_BUILD_DIR"))
        SetDeviceRoot(std::string(build) + "/data");
    const std::string floor = HostPathFor("\\My Documents\\Data\\floor.raw");
    ASSERT_TRUE(std::filesystem::exists(floor)) << floor << " is missing: build the velmora_data target";
    // The loaders release the slots' old tables; the fixture's are not theirs to free.
    textureMaps[0] = textureMaps[1] = nullptr;
    shadeTables[0] = shadeTables[1] = nullptr;
    LoadDefaultTextures();
    BuildFixedShadeEntries();
}

}  // namespace

using GoldenFrames = SceneTest;

TEST_F(GoldenFrames, WholePlaylistWithTheDefaultData)
{
    LoadDefaultDataSet();
    if (HasFatalFailure())
        return;
    // Start from the state the driver leaves before the first frame: the
    // frame stamp decides which points are traced again, and with it the
    // order of shadow tests.
    frameStamp = 0;
    std::fill(stampGrid, stampGrid + kGridPoints, 0);
    std::fill(uGrid, uGrid + kGridPoints, 0);
    std::fill(vGrid, vGrid + kGridPoints, 0);
    fadeStep = 0;

    auto scenes = std::make_unique<SceneSet>();
    uint64_t hashes[kSceneCount][kPerScene] = {};
    for (int n = 0; n < kSceneCount; ++n) {
        scenes->playlist[n]->Start();
        int next = 0;
        for (int frame = 1; frame <= kFramesPerScene; ++frame) {
            fadeLevel = frame > 31 ? 60 * (frame - 31) : 0;
            scenes->playlist[n]->Frame();
            if (next < kPerScene && kGoldenFrames[next] == frame)
                hashes[n][next++] = FrameHash();
        }
    }

    if (std::getenv("VELMORA_PRINT_GOLDEN")) {
        for (const auto& row : hashes)
            std::printf("    {0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                        row[0], row[1], row[2], row[3]);
    }
    for (int n = 0; n < kSceneCount; ++n)
        for (int i = 0; i < kPerScene; ++i)
            EXPECT_EQ(hashes[n][i], kGolden[n][i]) << "scene " << n + 1 << " frame " << kGoldenFrames[i];
}
