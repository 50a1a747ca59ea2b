// The renderer: primary-ray shading on a typical scene, whole frames of each
// scene, the block fillers and the ray-table build; items are rays or pixels.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_setup.h"
#include "render/camera.h"
#include "render/fill.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "render/trace.h"

namespace {

constexpr int kCoarsePoints = 81 * 46;

// Scene 1 (rods in a tunnel: cylinders, shadows, texture) a few frames in,
// its coarse grid traced point by point.
void BM_TracePrimaryScene1(benchmark::State& state)
{
    SceneSet& scenes = BenchScenes();
    scenes.scene1.Start();
    for (int i = 0; i < 5; ++i) scenes.scene1.Frame();
    for (auto _ : state) {
        int sum = 0;
        for (int y = 0; y < kGridHeight; y += 4) {
            for (int x = 0; x < kGridWidth; x += 4) sum += TracePrimary(&rayTable[x + kGridWidth * y], x, y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCoarsePoints);
}
BENCHMARK(BM_TracePrimaryScene1);

// One scene's 35 frames in order from its Start: motion and lights' occluder
// caches carry over from frame to frame, as in the demo. Items are pixels.
void BM_RenderScene(benchmark::State& state)
{
    SceneSet& scenes = BenchScenes();
    Scene& scene = *scenes.playlist[state.range(0) - 1];
    for (auto _ : state) {
        scene.Start();
        for (int frame = 0; frame < kFramesPerScene; ++frame) scene.Frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerScene * kFramePixels);
}
BENCHMARK(BM_RenderScene)->DenseRange(1, kSceneCount)->Unit(benchmark::kMillisecond);

// Corner values of many blocks, so that the steps vary as in a frame.
struct BlockCorners {
    int tl, tr, br, bl;
};

std::vector<BlockCorners> RandomCorners(int count)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> level(0, 200);
    std::vector<BlockCorners> corners(count);
    for (BlockCorners& c : corners) {
        const int row = 256 * (rng() % 8);
        c = {row + level(rng), row + level(rng), row + level(rng), row + level(rng)};
    }
    return corners;
}

constexpr int kBlocks = 1024;

void BM_FillShadedBlock(benchmark::State& state)
{
    BenchScenes();
    const std::vector<BlockCorners> corners = RandomCorners(kBlocks);
    const uint16_t* table = shadeTables[0];
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            const BlockCorners& c = corners[i];
            FillShadedBlock(2, c.tl, c.tr, c.br, c.bl, framebuffer + 4 * (i % 80) + 1280 * (i / 80 % 45), table);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 16);
}
BENCHMARK(BM_FillShadedBlock);

void BM_FillTexturedBlock(benchmark::State& state)
{
    BenchScenes();
    std::mt19937 rng(9);
    std::uniform_int_distribution<Fixed> coordinate(-64 * 65536, 64 * 65536);
    for (int g = 0; g < kGridPoints; ++g) {
        shadeGrid[g] = static_cast<int32_t>(rng() % 200);
        uGrid[g] = coordinate(rng);
        vGrid[g] = coordinate(rng);
    }
    activeTexture = textureMaps[0];
    const uint16_t* table = shadeTables[0];
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            const int bx = i % 80, by = i / 80 % 45;
            const int gTL = 4 * bx + kGridWidth * 4 * by;
            FillTexturedBlock(2, gTL, gTL + 4, gTL + 4 + 4 * kGridWidth, gTL + 4 * kGridWidth,
                              framebuffer + 4 * bx + 1280 * by, table);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 16);
}
BENCHMARK(BM_FillTexturedBlock);

// One scene's table: 58101 normalised directions.
void BM_BuildRayTable(benchmark::State& state)
{
    BenchScenes();
    std::vector<Vec3> table(kGridPoints);
    cameraPos = {58982, -150733, -196608};
    cameraTarget = {0, 65536, 262144};
    for (auto _ : state) {
        BuildRayTable(table.data(), 0);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * kGridPoints);
}
BENCHMARK(BM_BuildRayTable)->Unit(benchmark::kMillisecond);

} // namespace
