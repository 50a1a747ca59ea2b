/*
 * Renders the remastered picture for a point on the timeline and presents it. RenderRemasterAt
 * either composes the intro from IntroPoseAt's pose or enters the scene copy for the frame's
 * chapter, renders it and leaves it again. RemasterShow owns the renderer. With a plan width of 0
 * it refits the renderer to the window's size, scaled down while pictures come late; otherwise it
 * keeps the plan's size. Present renders and times the picture, shows it and hands it to the frame
 * outputs.
 */
#include "app/remaster_show.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "app/intro.h"
#include "app/screen_notices.h"
#include "app/timeline.h"
#include "platform/base/log.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/frame_output.h"
#include "state/render_state.h"

// For example, the frame two past kIntroMoveFrom at fraction 0.5 gives 2.5 steps: the first
// overlay sits 2.5 step-downs lower and the second 2.5 step-lefts further left. Before
// kIntroMoveFrom the step count is 0 and the second overlay is not drawn, and from kIntroRestFrom
// onward both stay where they are.
IntroPose IntroPoseAt(const TimelinePoint& at)
{
    // The overlays move one step after each frame from kIntroMoveFrom until
    // kIntroRestFrom; between two frames they are part of the way.
    const double steps = std::clamp(at.frame + at.fraction - kIntroMoveFrom, 0.0, double{kIntroRestFrom - kIntroMoveFrom});
    IntroPose pose;
    pose.firstTop = kIntroStartVertical + kIntroStepDown * steps;
    pose.secondLeft = kIntroStartHorizontal - kIntroStepLeft * steps;
    pose.secondTop = kIntroSecondTop;
    pose.drawSecond = at.frame >= kIntroMoveFrom;
    return pose;
}

void RenderRemasterAt(RemasterScenes& scenes, RemasterRenderer& renderer, const TimelinePoint& at)
{
    if (at.frame < kFirstSceneFrame) {
        renderer.ComposeIntro(IntroPoseAt(at));
        return;
    }
    const int chapter = ChapterOfFrame(at.frame);
    // Enter takes the frame's offset within its chapter. The Leave that follows returns the render
    // state to how it was found.
    scenes.Enter(chapter, at.frame - ChapterStartFrame(chapter), at.fraction);
    renderer.RenderInstalledScene(FadeLevelBetween(at.frame, at.fraction));
    scenes.Leave();
}

int RemasterThreads(const RemasterPlan& plan)
{
    // A thread count of 0 or less means every core of the machine.
    return plan.threads > 0 ? plan.threads : ThreadPool::MachineThreads();
}

bool RemasterFitsInMemory(const RemasterPlan& plan)
{
    // The platform and the outputs start after this: sound, the window or
    // the encoder's pipes, the frame files' buffers.
    constexpr size_t kHeadroom = size_t{96} << 20;
    // The trial renderer and the headroom block are both freed when this scope ends. Only
    // bad_alloc is turned into false.
    try {
        const RemasterRenderer trial(plan.width, plan.height, RemasterThreads(plan));
        const std::unique_ptr<char[]> headroom(new char[kHeadroom]);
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
    : plan(plan), scenes(built)
{
    if (plan.width > 0)
        renderer = MakeRenderer(plan.width, plan.height, RemasterThreads(plan));
}

// The window's drawable, made a size the remaster takes: even, and at least
// its smallest.
void RemasterShow::FitDisplay(double share)
{
    int width = kRemasterDefaultWidth, height = kRemasterDefaultHeight;
    DisplayPixelSize(&width, &height);
    // The & ~1 clears the lowest bit to make each side even, so 1367 becomes 1366, and the result
    // is then clamped to the remaster's limits. For example, a 2560-pixel width at a share of 0.75
    // gives 1920.
    width = std::clamp(static_cast<int>(width * share) & ~1, kRemasterMinWidth, kRemasterMaxWidth);
    height = std::clamp(static_cast<int>(height * share) & ~1, kRemasterMinHeight, kRemasterMaxHeight);
    // The renderer is rebuilt only when the size changes. The old one is kept in retired until a
    // new picture replaces it on screen.
    if (!renderer || renderer->Width() != width || renderer->Height() != height) {
        // The window may redraw the old picture until the new one is shown.
        retired = std::move(renderer);
        renderer = MakeRenderer(width, height, RemasterThreads(plan));
    }
}

bool RemasterShow::Show(int frame, int64_t shownFromUs) { return Present({frame, 0}, frame, true, shownFromUs); }

bool RemasterShow::ShowAt(int64_t timeUs, int number, bool full, int64_t shownFromUs)
{
    return Present(TimelinePointAt(timeUs), number, full, shownFromUs);
}

bool RemasterShow::Present(const TimelinePoint& at, int number, bool full, int64_t shownFromUs)
{
    // Only a run without a size of its own refits to the window. If memory runs out, both
    // renderers are dropped and nothing is shown.
    if (plan.width == 0) {
        try {
            FitDisplay(full ? 1.0 : scale.Scale());
        } catch (const std::bad_alloc&) {
            renderer.reset();
            retired.reset();
            PlatformWarn("warning: not enough memory for the remaster at the window's size; showing the exact picture");
            return false;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    RenderRemasterAt(scenes, *renderer, at);
    const double renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The scale is adjusted only for a paced run that follows its window, and never for a
    // full-size picture. The interval is one refresh: at 60 pictures a second that is 16.67 ms.
    if (plan.width == 0 && paceRate > 0 && !full && scale.Note(renderMs, 1000.0 / paceRate)) {
        int width = 0, height = 0;
        DisplayPixelSize(&width, &height);
        PlatformInfo("remaster: %s the screen's %d pictures a second: rendering at %.0f %% of %d x %d",
                     scale.Step() > 0 ? "behind" : "keeping up with", paceRate, 100 * scale.Scale(), width, height);
        // Said where the viewer looks, not only in the log: the picture is softer for a while.
        ShowNotice(RenderSizeNotice(scale.Scale()));
    }
    ShowPicture(renderer->Picture(), renderer->Width(), renderer->Height());
    shown = true;
    // The old renderer's pixels can go only once the new picture is on screen.
    retired.reset();
    FramePresented(number, shownFromUs);
    return true;
}

RemasterShow::~RemasterShow()
{
    // Nothing is drawn when no picture of ours was ever shown.
    if (!shown)
        return;
    GXBeginDraw();
    GXEndDraw();
}
