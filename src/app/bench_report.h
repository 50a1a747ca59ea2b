// The --bench report: how long each presented frame of a headless run took
// and how much tracing and filling each scene frame needed, summed up per
// scene, as a table or as JSON. Recording allocates nothing per frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/timeline.h"
#include "app/intro.h"
#include "app/seek_bench.h"
#include "state/render_state.h"
#include "scenes/scene_set.h"


struct BenchFrame {
    double ms = 0;       // since the previous presented frame
    FrameWork work;      // what the renderer did for it (zero for intro frames)
};

struct BenchReport {
    double startupMs = 0;                    // from the start to the first presented frame
    std::vector<double> introMs;             // intro frames after the first
    std::array<std::vector<BenchFrame>, kSceneCount> scenes;
    double totalMs = 0;                      // the whole run
    SeekTimes seeks;                         // after the run, on the scenes built again

    BenchReport();
};

// Files presented frame number `frame` (from 0), shown `ms` after the
// previous one (after the start for frame 0). Frames past the playlist are
// ignored.
void RecordBenchFrame(BenchReport& report, int frame, double ms, const FrameWork& work);

// A table: per scene frames, mean and worst ms, traces and blocks per frame;
// then start-up, intro, totals and whether the 218 ms pace holds.
std::string FormatBenchText(const BenchReport& report);
// The same numbers as one JSON object.
std::string FormatBenchJson(const BenchReport& report);
