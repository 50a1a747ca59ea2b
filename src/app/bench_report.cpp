/*
 * Files each presented frame of a headless run into a BenchReport by its frame number, then turns
 * the report into a text table or a JSON object. RecordBenchFrame sends frame 0 to start-up, the
 * next frames up to kIntroFrames to the intro, and later frames to one bucket per scene. Both
 * formatters build on Summarise, AllSceneFrames and FramesOverPace, so the table and the JSON
 * always show the same figures. The report must be complete, with totals and seek times filled in,
 * before either formatter is called.
 */
#include "app/bench_report.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Summary {
    int frames = 0;
    double meanMs = 0;
    double worstMs = 0;
    // Each of these four holds a sum while the frames are walked and a per-frame mean once
    // Summarise returns.
    double coarse = 0, midpoints = 0, whole = 0, split = 0;  // per frame
};

Summary Summarise(const std::vector<BenchFrame>& frames)
{
    Summary s;
    s.frames = static_cast<int>(frames.size());
    // An empty bucket gives zero frames and zero means, with no division by zero.
    if (frames.empty())
        return s;
    for (const BenchFrame& f : frames) {
        s.meanMs += f.ms;
        s.worstMs = std::max(s.worstMs, f.ms);
        s.coarse += f.work.coarseTraces;
        s.midpoints += f.work.midpointTraces;
        s.whole += f.work.blocksWhole;
        s.split += f.work.blocksSplit;
    }
    // Sums become means here; worstMs is a maximum and is left as it is.
    const double n = s.frames;
    s.meanMs /= n;
    s.coarse /= n;
    s.midpoints /= n;
    s.whole /= n;
    s.split /= n;
    return s;
}

std::vector<BenchFrame> AllSceneFrames(const BenchReport& report)
{
    std::vector<BenchFrame> all;
    for (const auto& scene : report.scenes)
        all.insert(all.end(), scene.begin(), scene.end());
    return all;
}

Summary IntroSummary(const BenchReport& report)
{
    std::vector<BenchFrame> frames;
    // Intro frames carry a zeroed FrameWork, which lets Summarise be reused; JSON leaves their
    // work out.
    for (double ms : report.introMs)
        frames.push_back({ms, {}});
    return Summarise(frames);
}

// Takes any printf arguments; snprintf cuts off a line longer than 255 characters instead of
// writing past the buffer.
std::string Format(const char* format, auto... args)
{
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

std::string SceneRow(const char* name, const Summary& s)
{
    return Format("%-7s %6d %9.2f %9.2f %8.0f %10.1f %7.1f %7.1f\n", name, s.frames, s.meanMs, s.worstMs,
                  s.coarse, s.midpoints, s.whole, s.split);
}

std::string JsonSummary(const Summary& s, bool withWork)
{
    std::string json = Format("\"frames\": %d, \"meanMs\": %.3f, \"worstMs\": %.3f", s.frames, s.meanMs, s.worstMs);
    if (withWork)
        json += Format(", \"coarseTraces\": %.1f, \"midpointTraces\": %.1f, \"blocksWhole\": %.1f, \"blocksSplit\": %.1f",
                       s.coarse, s.midpoints, s.whole, s.split);
    return json;
}

// Counts frames strictly over kSceneFloorMs, so a frame that takes exactly the floor still holds
// the pace.
int FramesOverPace(const std::vector<BenchFrame>& frames)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const BenchFrame& f) { return f.ms > kSceneFloorMs; }));
}

} // namespace

BenchReport::BenchReport()
{
    introMs.reserve(kIntroFrames);
    for (auto& scene : scenes)
        scene.reserve(kFramesPerScene);
}

void RecordBenchFrame(BenchReport& report, int frame, double ms, const FrameWork& work)
{
    // Negative frame numbers are dropped before any bucket is chosen.
    if (frame < 0)
        return;
    if (frame == 0) {
        report.startupMs = ms;
    } else if (frame < kIntroFrames) {
        report.introMs.push_back(ms);
    } else {
        // Integer division picks the bucket; for example, frame kIntroFrames + 2 * kFramesPerScene
        // lands in index 2, which is printed as scene 3.
        const int scene = (frame - kIntroFrames) / kFramesPerScene;
        // Frames past the last scene are dropped, so a longer run cannot index outside the array.
        if (scene < kSceneCount)
            report.scenes[scene].push_back({ms, work});
    }
}

std::string FormatBenchText(const BenchReport& report)
{
    std::string text = "velmora --bench: headless, unpaced; milliseconds per presented frame\n\n";
    text += "scene   frames   mean ms  worst ms   coarse  midpoints   whole   split\n";
    // Rows are numbered from 1, while the buckets are indexed from 0.
    for (int i = 0; i < kSceneCount; ++i)
        text += SceneRow(Format("%d", i + 1).c_str(), Summarise(report.scenes[i]));
    const std::vector<BenchFrame> all = AllSceneFrames(report);
    const Summary scenes = Summarise(all);
    text += SceneRow("all", scenes);
    text += "(traces and blocks are per frame: coarse and midpoint traces, 4 x 4 blocks filled whole and split)\n\n";

    const Summary intro = IntroSummary(report);
    text += Format("start-up      %9.2f ms  (data, shade tables, eight ray tables, music, first frame)\n",
                   report.startupMs);
    text += Format("intro         %9.2f ms mean, %.2f ms worst over %d frames\n", intro.meanMs, intro.worstMs,
                   intro.frames);
    // The frame count adds intro frames, one start-up frame (frame 0) and all scene frames, which
    // is every frame RecordBenchFrame kept.
    text += Format("whole run     %9.2f ms for %d frames\n", report.totalMs,
                   static_cast<int>(report.introMs.size()) + 1 + scenes.frames);
    text += Format("seek          %9.2f ms worst once ready (%.2f ms to learn every scene start in idle\n"
                   "              time); %.2f ms to the last scene before that\n",
                   report.seeks.worstMs, report.seeks.warmUpMs, report.seeks.coldMs);
    // The pace verdict looks only at scene frames; start-up and intro may be slower without
    // failing it.
    const int slow = FramesOverPace(all);
    if (slow == 0)
        text += Format("pace          holds: the slowest scene frame takes %.2f ms of the %d ms allowed\n",
                       scenes.worstMs, kSceneFloorMs);
    else
        text += Format("pace          falls behind: %d scene frames take longer than %d ms\n", slow,
                       kSceneFloorMs);
    return text;
}

std::string FormatBenchJson(const BenchReport& report)
{
    std::string json = "{\n  \"scenes\": [\n";
    for (int i = 0; i < kSceneCount; ++i) {
        json += Format("    {\"scene\": %d, ", i + 1) + JsonSummary(Summarise(report.scenes[i]), true) + "}";
        // Every scene object but the last is followed by a comma, which keeps the array valid
        // JSON.
        json += i + 1 < kSceneCount ? ",\n" : "\n";
    }
    const std::vector<BenchFrame> all = AllSceneFrames(report);
    const Summary scenes = Summarise(all);
    json += "  ],\n  \"allScenes\": {" + JsonSummary(scenes, true) + "},\n";
    json += "  \"intro\": {" + JsonSummary(IntroSummary(report), false) + "},\n";
    json += Format("  \"startupMs\": %.3f,\n  \"totalMs\": %.3f,\n", report.startupMs, report.totalMs);
    json += Format("  \"seekWorstMs\": %.3f,\n  \"seekWarmUpMs\": %.3f,\n  \"seekColdMs\": %.3f,\n",
                   report.seeks.worstMs, report.seeks.warmUpMs, report.seeks.coldMs);
    json += Format("  \"paceMs\": %d,\n  \"framesOverPace\": %d,\n  \"holdsPace\": %s\n}\n", kSceneFloorMs,
                   FramesOverPace(all), FramesOverPace(all) == 0 ? "true" : "false");
    return json;
}
