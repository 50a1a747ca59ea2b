// The remaster in a run: each frame of the timeline rendered again at the
// picture's own size (the scenes traced from the remaster's copies, the
// intro enlarged from its exact frame) and presented as a picture instead
// of the display surface. The exact mode goes on beside it untouched.
#pragma once

#include <cstdint>
#include <memory>

#include "app/play_plan.h"
#include "app/render_scale.h"
#include "app/timeline.h"
#include "remaster/remaster.h"

constexpr int kRemasterDefaultWidth = 1920;
constexpr int kRemasterDefaultHeight = 1080;

// The timeline at `at` into renderer's picture: frame n (0 to 418) as it is
// `at.fraction` of the way to the next. Leaves the render state as it
// found it.
void RenderRemasterAt(RemasterScenes& scenes, RemasterRenderer& renderer, const TimelinePoint& at);

// Where the intro's overlays stand at frame n plus a fraction.
IntroPose IntroPoseAt(const TimelinePoint& at);

// The thread count a plan asks for: its own, or every core.
int RemasterThreads(const RemasterPlan& plan);

// Whether the plan's remaster (its size, its threads) can be had now, with
// room to spare for what starts after it (the buffers are taken and given
// back), so a run can be refused before it writes anything.
bool RemasterFitsInMemory(const RemasterPlan& plan);

class RemasterShow {
public:
    // Takes copies of the scenes as built; call before any has played.
    RemasterShow(const SceneSet& built, const RemasterPlan& plan);
    // The screen shows the display surface again: it never keeps a picture
    // whose pixels are gone.
    ~RemasterShow();
    RemasterShow(const RemasterShow&) = delete;
    RemasterShow& operator=(const RemasterShow&) = delete;

    // Renders frame n, shows it and hands it to the frame outputs. Without a
    // size of its own, a played run follows the window's pixel size. False,
    // with a warning and nothing shown, when a played run's picture cannot
    // have its memory (a run with a size of its own checked that up front).
    bool Show(int frame, int64_t shownFromUs);
    // The same for the timeline at any moment (microseconds from the start
    // of the music), handed to the frame outputs as picture `number`.
    // `full`: at the whole size whatever the pace (a paused picture).
    bool ShowAt(int64_t timeUs, int number, bool full, int64_t shownFromUs);
    // A played run that follows its window shows a picture every
    // 1/rate seconds: when pictures take longer, they are rendered smaller
    // for a while (render_scale.h). 0: no pace, never smaller.
    void FollowPace(int rate) { paceRate = rate; }
    // The smallest share of the window's size rendered so far (1: none).
    double SmallestScale() const { return scale.Smallest(); }

private:
    void FitDisplay(double share);
    bool Present(const TimelinePoint& at, int number, bool full, int64_t shownFromUs);

    RemasterPlan plan;
    RemasterScenes scenes;
    std::unique_ptr<RemasterRenderer> renderer;
    std::unique_ptr<RemasterRenderer> retired;  // on screen until the next picture replaces it
    bool shown = false;  // a picture of ours has been on screen
    int paceRate = 0;
    RenderScale scale;
};
