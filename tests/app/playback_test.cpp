// Seeking in process: whatever order frames are asked for in, and whatever
// getting ready for seeks did in between, each must be the straight run's.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "app/demo_driver.h"
#include "app/playback.h"
#include "app/timeline.h"
#include "platform/handheld/device_files.h"
#include "platform/output/frame_output.h"
#include "render/render_buffers.h"
#include "state/render_state.h"
#include "scenes/scene_set.h"
#include "support/demo_fixture.h"

namespace {

// The render state as a new process has it, so two runs in one test program
// start alike.
std::unique_ptr<SceneSet> FreshScenes()
{
    AttachRenderBuffers(RenderBuffers::kAll);
    frameStamp = 0;
    texRotCos = texRotSin = 0;
    sceneClock = 0;
    sceneShift = 0;
    return PrepareScenes();
}

uint64_t FrameHash()
{
    // FNV-1a over the frame buffer, as the checksums hash a surface.
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const uint8_t*>(framebuffer);
    for (int i = 0; i < kFramePixels * 2; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class PlaybackTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousRoot = DeviceRoot();
        SetDeviceRoot(root.path());
        const std::unique_ptr<SceneSet> scenes = FreshScenes();
        Playback straight(*scenes, false);
        for (int frame = 0; frame < kDemoFrames; ++frame) {
            straight.Render(frame);
            expected.push_back(FrameHash());
            straight.AfterFrame(frame);
        }
    }
    void TearDown() override { SetDeviceRoot(previousRoot); }

    DataRoot root;
    std::string previousRoot;
    std::vector<uint64_t> expected;
};

} // namespace

TEST_F(PlaybackTest, FramesInAnyOrderAreTheStraightRunsFrames)
{
    const std::unique_ptr<SceneSet> scenes = FreshScenes();
    Playback playback(*scenes, true);
    std::mt19937 random(419);
    std::uniform_int_distribution<int> anyFrame(0, kDemoFrames - 1);
    // Far jumps both ways, a frame again, the frame before, scene edges.
    std::vector<int> targets = {300, 300, 299, 418, 0, 139, 138, 244, 243, 413, 140, 173, 174, 30};
    for (int i = 0; i < 120; ++i)
        targets.push_back(anyFrame(random));
    for (size_t i = 0; i < targets.size(); ++i) {
        const int frame = targets[i];
        playback.Render(frame);
        ASSERT_EQ(FrameHash(), expected[frame]) << "frame " << frame << ", request " << i;
        // Playing on from a sought frame continues the straight run.
        if (frame + 1 < kDemoFrames) {
            playback.AfterFrame(frame);
            playback.Render(frame + 1);
            ASSERT_EQ(FrameHash(), expected[frame + 1]) << "frame after " << frame << ", request " << i;
        }
    }
}

TEST_F(PlaybackTest, GettingReadyForSeeksChangesNothingOfThePlay)
{
    const std::unique_ptr<SceneSet> scenes = FreshScenes();
    Playback playback(*scenes, true);
    int warmUps = 0;
    for (int frame = 0; frame < kDemoFrames; ++frame) {
        playback.Render(frame);
        ASSERT_EQ(FrameHash(), expected[frame]) << "frame " << frame;
        // Between frames at different points: the intro, mid-scene, a scene's last frame.
        if ((frame == 20 || frame == 150 || frame == 208 || frame % 37 == 0) && playback.WarmUp())
            ++warmUps;
        ASSERT_EQ(FrameHash(), expected[frame]) << "picture after getting ready, frame " << frame;
        playback.AfterFrame(frame);
    }
    EXPECT_GE(warmUps, 6);
    // Once ready, every seek is within one scene's replay and still exact.
    while (playback.WarmUp()) {
    }
    for (int frame : {418, 139, 279, 0, 383, 244, 100, 317})
    {
        playback.Render(frame);
        EXPECT_EQ(FrameHash(), expected[frame]) << "frame " << frame;
    }
}
