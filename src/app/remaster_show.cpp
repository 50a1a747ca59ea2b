#include "app/remaster_show.h"

#include <algorithm>
#include <new>

#include "app/intro.h"
#include "app/timeline.h"
#include "platform/base/log.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/frame_output.h"
#include "state/render_state.h"

void RenderRemasterFrame(RemasterScenes& scenes, RemasterRenderer& renderer, int frame, uint16_t* introScratch)
{
    if (frame < kFirstSceneFrame) {
        ComposeIntroFrameInto(introScratch, frame);
        renderer.EnlargeExactFrame(introScratch);
        return;
    }
    const int chapter = ChapterOfFrame(frame);
    scenes.Enter(chapter, frame - ChapterStartFrame(chapter), FadeLevelOfFrame(frame));
    renderer.RenderInstalledScene();
    scenes.Leave();
}

int RemasterThreads(const RemasterPlan& plan)
{
    return plan.threads > 0 ? plan.threads : ThreadPool::MachineThreads();
}

bool RemasterFitsInMemory(int width, int height)
{
    try {
        const RemasterRenderer trial(width, height, 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

std::unique_ptr<RemasterRenderer> MakeRenderer(int width, int height, int threads)
{
    auto renderer = std::make_unique<RemasterRenderer>(width, height, threads);
    PlatformInfo("remaster: %d x %d on %d thread%s, corners every %d pixels", width, height, renderer->Threads(),
                 renderer->Threads() == 1 ? "" : "s", renderer->BlockSize());
    return renderer;
}

} // namespace

RemasterShow::RemasterShow(const SceneSet& built, const RemasterPlan& plan)
    : plan(plan), scenes(built), introScratch(new uint16_t[kFramePixels])
{
    if (plan.width > 0)
        renderer = MakeRenderer(plan.width, plan.height, RemasterThreads(plan));
}

// The window's drawable, made a size the remaster takes: even, and at least
// its smallest.
void RemasterShow::FitDisplay()
{
    int width = kRemasterDefaultWidth, height = kRemasterDefaultHeight;
    if (DisplayPixelSize(&width, &height)) {
        width = std::clamp(width & ~1, kRemasterMinWidth, kRemasterMaxWidth);
        height = std::clamp(height & ~1, kRemasterMinHeight, kRemasterMaxHeight);
    }
    if (!renderer || renderer->Width() != width || renderer->Height() != height) {
        // The window may redraw the old picture until the new one is shown.
        retired = std::move(renderer);
        renderer = MakeRenderer(width, height, RemasterThreads(plan));
    }
}

bool RemasterShow::Show(int frame, int64_t shownFromUs)
{
    if (plan.width == 0) {
        try {
            FitDisplay();
        } catch (const std::bad_alloc&) {
            renderer.reset();
            retired.reset();
            PlatformWarn("warning: not enough memory for the remaster at the window's size; showing the exact picture");
            return false;
        }
    }
    RenderRemasterFrame(scenes, *renderer, frame, introScratch.get());
    ShowPicture(renderer->Picture(), renderer->Width(), renderer->Height());
    shown = true;
    retired.reset();
    FramePresented(frame, shownFromUs);
    return true;
}

RemasterShow::~RemasterShow()
{
    if (!shown)
        return;
    GXBeginDraw();
    GXEndDraw();
}
