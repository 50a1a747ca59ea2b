/*
 * Times how long a Playback takes to render a seek target in three measurements. The first is a
 * fresh playback jumping straight to the last scene. The second is the whole warm-up loop. The
 * third is every jump between scene starts, made from each scene's first and last frame, keeping
 * the worst.
 */
#include "app/seek_bench.h"

#include <algorithm>
#include <chrono>

#include "app/demo_driver.h"
#include "app/playback.h"
#include "app/timeline.h"
#include "render/render_buffers.h"

namespace {

template <typename Work>
double TimeMs(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

SeekTimes MeasureSeeks()
{
    SeekTimes times;
    {
        const auto scenes = PrepareScenes();
        Playback playback(*scenes, true);
        playback.Render(0);
        times.coldMs = TimeMs([&] { playback.Render(ChapterStartFrame(kSceneCount)); });
    }
    const auto scenes = PrepareScenes();
    Playback playback(*scenes, true);
    playback.Render(0);
    times.warmUpMs = TimeMs([&] {
        while (playback.WarmUp()) {
        }
    });
    for (int from = 0; from <= kSceneCount; ++from) {
        // From a scene's first frame and from deep into it.
        for (int offset : {0, kFramesPerScene - 1}) {
            for (int to = 0; to <= kSceneCount; ++to) {
                playback.Render(std::min(ChapterStartFrame(from) + offset, kDemoFrames - 1));
                // Only the jump itself is timed; the render to the starting frame happens outside
                // the timer.
                times.worstMs = std::max(times.worstMs, TimeMs([&] { playback.Render(ChapterStartFrame(to)); }));
            }
        }
    }
    ReleaseTraceGrids();
    return times;
}
