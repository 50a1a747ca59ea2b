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
#include "platform/device_files.h"
#include "render/render_state.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace {

// The last frames are left out: at fade levels 180 and 240 most scenes are black.
constexpr int kGoldenFrames[] = {1, 15, 25, 32};
constexpr int kPerScene = sizeof(kGoldenFrames) / sizeof(kGoldenFrames[0]);

// kGolden[scene][i] is the hash of frame kGoldenFrames[i] of that scene.
constexpr uint64_t kGolden[kSceneCount][kPerScene] = {
    {0x39f4134b58a7a45eull, 0x975e3df6ddef7e0bull, 0x3b535a14038ae221ull, 0x826cacfc984ad110ull},
    {0x8147c37636b82be1ull, 0x87a76387b4fcfd9eull, 0xe18d99bf91e75e80ull, 0x0ff2eb2c069e525eull},
    {0xa406e492a0ef8372ull, 0x6d669419b422aa76ull, 0xef46e62d7c2869ffull, 0x4f506181dd267256ull},
    {0x4493692170416b44ull, 0x5f763b7014ca65d2ull, 0x4813f97c72393dacull, 0x411b4d2cdaf348e0ull},
    {0x8a15ce6c908ea53cull, 0xc55cd7d4bf0d5f22ull, 0xf7425c2f093249baull, 0x1bbacc597ce38f7aull},
    {0xedcec50b2dab8ab2ull, 0x3d37fd163027b876ull, 0x428e201589e79b50ull, 0xa7ce3944ec49d38eull},
    {0xd328a324ea4d0a1dull, 0xb6ede30a0b2740e0ull, 0x59c1fcde8c709323ull, 0x5c389f0db82d8373ull},
    {0x0c9c158cc787588bull, 0x860d8fdacb572b63ull, 0xa01e33a36e9e183dull, 0xf8d77e1e2112cfccull},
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
    LoadTexture("\\My Documents\\Data\\floor.raw", "\\My Documents\\Data\\floor.pal", 120, 0);
    LoadTexture("\\My Documents\\Data\\wall.raw", "\\My Documents\\Data\\wall.pal", 80, 1);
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
