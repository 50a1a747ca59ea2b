// The remaster in a run: each frame of the timeline rendered again at the
// picture's own size (the scenes traced from the remaster's copies, the
// intro enlarged from its exact frame) and presented as a picture instead
// of the display surface. The exact mode goes on beside it untouched.
#pragma once

#include <cstdint>
#include <memory>

#include "app/play_plan.h"
#include "remaster/remaster.h"

constexpr int kRemasterDefaultWidth = 1920;
constexpr int kRemasterDefaultHeight = 1080;

// Frame n (0 to 418) into renderer's picture. introScratch holds one exact
// 320 x 180 frame. Leaves the render state as it found it.
void RenderRemasterFrame(RemasterScenes& scenes, RemasterRenderer& renderer, int frame, uint16_t* introScratch);

// The thread count a plan asks for: its own, or every core.
int RemasterThreads(const RemasterPlan& plan);

// Whether the remaster's buffers at width x height can be had now (they are
// taken and given back), so a run can be refused before it writes anything.
bool RemasterFitsInMemory(int width, int height);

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

private:
    void FitDisplay();

    RemasterPlan plan;
    RemasterScenes scenes;
    std::unique_ptr<RemasterRenderer> renderer;
    std::unique_ptr<RemasterRenderer> retired;  // on screen until the next picture replaces it
    std::unique_ptr<uint16_t[]> introScratch;
    bool shown = false;  // a picture of ours has been on screen
};
