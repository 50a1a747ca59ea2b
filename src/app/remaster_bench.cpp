/*
 * Times every frame of the remastered timeline at one size and turns the times into a report.
 * RunRemasterBench builds the scene set, the remaster's copies and a renderer, then renders frames
 * 0 to kDemoFrames - 1 in order with no pacing, filing each frame's time and trace count under the
 * intro or under its scene's chapter. Summarise reduces each list to its median, mean and worst
 * milliseconds and its mean traces per frame, and Format fills one piece of the report, which
 * comes back as JSON or as a table.
 */
#include "app/remaster_bench.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/demo_driver.h"
#include "app/remaster_show.h"
#include "app/timeline.h"
#include "render/render_buffers.h"
#include "scenes/scene_set.h"
#include "platform/base/peak_memory.h"

namespace {

// One frame's render time in milliseconds and the traces the renderer reported for that frame.
struct Timed {
    double ms = 0;
    int64_t traces = 0;
};

struct Summary {
    int frames = 0;
    double medianMs = 0, meanMs = 0, worstMs = 0, traces = 0;
};

// An empty list returns zero frames and zero figures, so nothing is divided by zero. With an even
// count the median averages the two middle times: sorted 2, 3, 5 and 9 ms give (3 + 5) / 2 = 4 ms,
// while 2, 3 and 5 give 3. The traces sum becomes the mean traces per frame.
Summary Summarise(const std::vector<Timed>& frames)
{
    Summary s;
    s.frames = static_cast<int>(frames.size());
    if (frames.empty())
        return s;
    std::vector<double> ms;
    for (const Timed& f : frames) {
        ms.push_back(f.ms);
        s.meanMs += f.ms;
        s.worstMs = std::max(s.worstMs, f.ms);
        s.traces += static_cast<double>(f.traces);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    s.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    s.meanMs /= s.frames;
    s.traces /= s.frames;
    return s;
}

// snprintf cuts off output past 255 characters, so each call formats a single line or JSON
// fragment.
std::string Format(const char* pattern, auto... values)
{
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

} // namespace

std::string RunRemasterBench(int width, int height, int threads, bool json)
{
    using Clock = std::chrono::steady_clock;
    // Start-up time covers attaching the frame buffers, preparing the scenes, copying them and
    // building the renderer.
    const auto start = Clock::now();
    AttachRenderBuffers(RenderBuffers::kFrame);
    std::unique_ptr<SceneSet> scenes = PrepareScenes();
    auto copies = std::make_unique<RemasterScenes>(*scenes);
    auto renderer = std::make_unique<RemasterRenderer>(width, height, threads);
    const double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    std::vector<Timed> introFrames;
    std::array<std::vector<Timed>, kSceneCount> sceneFrames;
    for (int frame = 0; frame < kDemoFrames; ++frame) {
        const auto before = Clock::now();
        // A fraction of 0 times each frame exactly as it falls, never a point between two frames.
        RenderRemasterAt(*copies, *renderer, {frame, 0});
        const Timed timed = {std::chrono::duration<double, std::milli>(Clock::now() - before).count(),
                             renderer->LastWork().traces};
        // Scene frames go to index chapter - 1, so chapter 1 lands at index 0.
        if (frame < kFirstSceneFrame)
            introFrames.push_back(timed);
        else
            sceneFrames[ChapterOfFrame(frame) - 1].push_back(timed);
    }
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // This list joins only the scenes, so the whole-run median, mean and worst leave out the
    // intro, which is reported by its mean alone.
    std::vector<Timed> all;
    for (const auto& scene : sceneFrames)
        all.insert(all.end(), scene.begin(), scene.end());
    const Summary whole = Summarise(all);
    const Summary introSummary = Summarise(introFrames);
    // The divisor for traces per pixel. At 1920 x 1080 it is 2,073,600.
    const double pixels = static_cast<double>(width) * height;
    // The thread count and block size are read here because the renderer is destroyed just below.
    const int threadsUsed = renderer->Threads();
    const int block = renderer->BlockSize();
    // Renderer, copies, scenes and trace grids are all released before the peak is read and the
    // report is built.
    renderer.reset();
    copies.reset();
    scenes.reset();
    ReleaseTraceGrids();
    const double peak = PeakMegabytes();

    std::string out;
    if (json) {
        out += Format("{\"width\": %d, \"height\": %d, \"threads\": %d, \"blockSize\": %d, \"startupMs\": %.2f, ",
                      width, height, threadsUsed, block, startupMs);
        out += "\"scenes\": [";
        for (int k = 0; k < kSceneCount; ++k) {
            const Summary s = Summarise(sceneFrames[k]);
            // Every scene except the first is preceded by a comma, which keeps the array valid
            // JSON.
            out += Format("%s{\"scene\": %d, \"frames\": %d, \"medianMs\": %.3f, \"meanMs\": %.3f, \"worstMs\": %.3f, "
                          "\"tracesPerFrame\": %.0f, \"tracesPerPixel\": %.4f}",
                          k ? ", " : "", k + 1, s.frames, s.medianMs, s.meanMs, s.worstMs, s.traces, s.traces / pixels);
        }
        out += Format("], \"introMeanMs\": %.3f, \"sceneMedianMs\": %.3f, \"sceneMeanMs\": %.3f, \"sceneWorstMs\": %.3f, "
                      "\"tracesPerFrame\": %.0f, \"tracesPerPixel\": %.4f, \"totalMs\": %.1f, \"peakMemoryMB\": %.1f}\n",
                      introSummary.meanMs, whole.medianMs, whole.meanMs, whole.worstMs, whole.traces,
                      whole.traces / pixels, totalMs, peak);
        return out;
    }
    // The plural "s" is dropped when exactly one thread was used.
    out += Format("velmora --remaster bench: %d x %d, %d thread%s, coarse blocks of %d pixels\n", width, height,
                  threadsUsed, threadsUsed == 1 ? "" : "s", block);
    out += "scene  frames  median ms  mean ms  worst ms  traces/frame  traces/pixel\n";
    for (int k = 0; k < kSceneCount; ++k) {
        const Summary s = Summarise(sceneFrames[k]);
        out += Format("%5d  %6d  %9.2f  %7.2f  %8.2f  %12.0f  %12.3f\n", k + 1, s.frames, s.medianMs, s.meanMs,
                      s.worstMs, s.traces, s.traces / pixels);
    }
    out += Format("  all  %6d  %9.2f  %7.2f  %8.2f  %12.0f  %12.3f\n", whole.frames, whole.medianMs, whole.meanMs,
                  whole.worstMs, whole.traces, whole.traces / pixels);
    out += Format("intro: %d frames enlarged, mean %.2f ms\n", introSummary.frames, introSummary.meanMs);
    out += Format("start-up %.1f ms, whole run %.1f ms, peak memory %.1f MB\n", startupMs, totalMs, peak);
    return out;
}
