// The whole demo as `velmora --headless` plays it: start-up (data, shade
// tables, eight ray tables, music module), intro and all eight scenes, 419
// presented frames on the virtual clock. Items are presented frames.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "platform/handheld/shell.h"
#include "platform/output/frame_output.h"
#include "platform/platform.h"

namespace {

void BM_WholeHeadlessRun(benchmark::State& state)
{
    PlatformOptions options;
    options.headless = true;
    int frames = 0;
    for (auto _ : state) {
        PlatformStartup(options);
        AppMain(nullptr, nullptr, "", kShowNormal);
        frames += PresentedFrameCount();
        PlatformShutdown();
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_WholeHeadlessRun)->Unit(benchmark::kMillisecond);

} // namespace
