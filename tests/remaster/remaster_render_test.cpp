// A remastered picture depends on the scene's state at its frame alone: not
// on the thread count, the order frames are asked for, or the exact mode
// playing beside it, which it leaves exactly as it found it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "remaster/remaster.h"
#include "render/render_history.h"
#include "scenes/scene_fixture.h"
#include "scenes/scene_set.h"
#include "state/render_state.h"

namespace {

uint64_t PictureHash(const RemasterRenderer& renderer)
{
    uint64_t hash = 14695981039346656037ull;
    const uint32_t* p = renderer.Picture();
    for (size_t i = 0; i < static_cast<size_t>(renderer.Width()) * renderer.Height(); ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// (chapter, frame in scene): one of each scene, with a mirror, a fade and a
// wrapping sphere among them.
const std::pair<int, int> kFrames[] = {{1, 3}, {2, 20}, {3, 12}, {4, 30}, {5, 5}, {6, 33}, {7, 17}, {8, 34}};

std::vector<uint64_t> RenderAll(const SceneSet& built, int width, int height, int threads, bool reversed)
{
    RemasterScenes scenes(built);
    RemasterRenderer renderer(width, height, threads);
    std::vector<uint64_t> hashes(std::size(kFrames));
    for (size_t k = 0; k < std::size(kFrames); ++k) {
        const size_t n = reversed ? std::size(kFrames) - 1 - k : k;
        scenes.Enter(kFrames[n].first, kFrames[n].second);
        renderer.RenderInstalledScene(kFrames[n].second > 30 ? 60 : 0);
        scenes.Leave();
        hashes[n] = PictureHash(renderer);
    }
    return hashes;
}

class RemasterRenderTest : public SceneTest {};

} // namespace

TEST_F(RemasterRenderTest, SamePicturesOnAnyThreadCountAndInAnyOrder)
{
    const SceneSet built;
    for (const auto& [width, height] : {std::pair{640, 360}, std::pair{962, 540}}) {
        const std::vector<uint64_t> one = RenderAll(built, width, height, 1, false);
        EXPECT_EQ(RenderAll(built, width, height, 2, false), one) << width << "x" << height;
        EXPECT_EQ(RenderAll(built, width, height, 5, true), one) << width << "x" << height;
        // Different frames make different pictures (the hash sees them).
        for (size_t k = 1; k < one.size(); ++k)
            EXPECT_NE(one[k], one[k - 1]);
    }
}

TEST_F(RemasterRenderTest, LeavesTheExactPlayerAsItFound)
{
    // Two exact runs of the third scene from the same history; one has
    // remastered frames of other scenes (and its own) rendered between its
    // frames.
    std::vector<uint64_t> alone, disturbed;
    RenderHistory history;
    history.Capture();
    {
        SceneSet scenes;
        scenes.scene3.Start();
        for (int n = 0; n < 6; ++n) {
            scenes.scene3.Frame();
            alone.push_back(FrameHash());
        }
    }
    history.Restore();
    {
        SceneSet scenes;
        RemasterScenes copies(scenes);
        RemasterRenderer renderer(640, 360, 2);
        scenes.scene3.Start();
        for (int n = 0; n < 6; ++n) {
            copies.Enter(1 + (n * 3) % 8, n, 0);
            renderer.RenderInstalledScene(fadeLevel);
            copies.Leave();
            copies.Enter(3, n, 0);
            renderer.RenderInstalledScene(fadeLevel);
            copies.Leave();
            scenes.scene3.Frame();
            disturbed.push_back(FrameHash());
        }
    }
    EXPECT_EQ(disturbed, alone);
}

TEST_F(RemasterRenderTest, EveryPixelIsWrittenAtOddSizes)
{
    // A size that is no multiple of the tiles or blocks: the edges are clipped,
    // never skipped. A sentinel shade table entry would show where not.
    const SceneSet built;
    RemasterScenes scenes(built);
    for (const auto& [width, height] : {std::pair{322, 182}, std::pair{1366, 768}}) {
        RemasterRenderer renderer(width, height, 2);
        std::vector<uint16_t> exact(kFramePixels, 0xFFFF);
        renderer.EnlargeExactFrame(exact.data());  // fills with white where the frame is
        scenes.Enter(2, 0, 0);
        renderer.RenderInstalledScene(fadeLevel);
        scenes.Leave();
        const uint32_t* p = renderer.Picture();
        size_t white = 0;
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
            white += p[i] == 0xFFFFFF;
        // The fixture's shade table has white at a few entries only.
        EXPECT_LT(white, static_cast<size_t>(width) * height / 100) << width << "x" << height;
    }
}
