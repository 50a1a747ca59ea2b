#include "app/demo_driver.h"

#include <memory>

#include "app/display.h"
#include "app/music.h"
#include "app/playback.h"
#include "assets/logo_image.h"
#include "assets/shade_table.h"
#include "assets/texture.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/keys.h"
#include "render/camera.h"
#include "render/render_buffers.h"
#include "render/render_state.h"
#include "scenes/scene_set.h"

namespace {

constexpr int kOrderJumpChapter = 4;  // the music moves on when Scene4 starts
constexpr int64_t kReanchorAfterMs = 1000;
// A warm-up step replays one scene unseen: about 15 ms, more on a busy machine.
constexpr int64_t kWarmUpNeedsMs = 60;

void LoadData()
{
    LoadLogoImage(0, "\\My Documents\\Data\\a1.tga");
    LoadLogoImage(1, "\\My Documents\\Data\\a2.tga");
    LoadDefaultTextures();
}

// Paces frames to the timeline: frame n is due FrameTimeMs(n) after the
// anchor's frame. Deadlines are absolute, so a late wake-up is not carried
// into the next frame; a late frame goes on at once, and after a long stall
// the timeline is re-anchored instead of raced through.
class Pacer {
public:
    void Anchor(int64_t timelineMs)
    {
        anchorTick = TickCount();
        anchorMs = timelineMs;
    }

    // Idle time long enough for it goes to getting ready for seeks.
    void WaitUntil(int64_t timelineMs, Playback& playback)
    {
        while (!ClockIsVirtual() && Remaining(timelineMs) > kWarmUpNeedsMs && playback.WarmUp()) {
        }
        // Unsigned, so a tick count that wraps still gives the elapsed time.
        const int64_t elapsed = static_cast<uint32_t>(TickCount() - anchorTick);
        const int64_t due = timelineMs - anchorMs;
        if (elapsed < due)
            SleepMs(static_cast<uint32_t>(due - elapsed));
        else if (elapsed - due > kReanchorAfterMs)
            Anchor(timelineMs);
    }

private:
    int64_t Remaining(int64_t timelineMs) const
    {
        return timelineMs - anchorMs - static_cast<uint32_t>(TickCount() - anchorTick);
    }

    uint32_t anchorTick = 0;
    int64_t anchorMs = 0;
};

void Show(int frame, const FrameWatcher& watcher)
{
    ShowFrame(frame);
    if (watcher)
        watcher();
}

} // namespace

bool ExitKeyPressed() { return KeyState(kExitKey) != 0; }

std::unique_ptr<SceneSet> PrepareScenes()
{
    AttachRenderBuffers(RenderBuffers::kTrace);

    LoadData();
    BuildFixedShadeEntries();
    SetupProjection();
    // Members are constructed in the order Scene5, Scene8, Scene6, Scene3,
    // Scene2, Scene1, Scene7, Scene4, and all live until the driver returns.
    auto scenes = std::make_unique<SceneSet>();

    scenes->playlist[0]->Start();
    fadeLevel = 0;
    fadeStep = 0;
    return scenes;
}

void RunDemo(const FrameWatcher& watcher, const PlayPlan& plan)
{
    const std::unique_ptr<SceneSet> scenes = PrepareScenes();
    Playback playback(*scenes, plan.seekable || plan.loop);

    ClearDisplay(GXBeginDraw());
    GXEndDraw();
    const MusicHandles music = StartMusic();
    if (plan.firstFrame > 0)
        SeekMusic(music, FrameTimeMs(plan.firstFrame));

    Pacer pacer;
    pacer.Anchor(FrameTimeMs(plan.firstFrame));
    int frame = plan.firstFrame;
    // The exit key is read before the first frame and after every frame.
    while (!ExitKeyPressed()) {
        playback.Render(frame);
        Show(frame, watcher);
        pacer.WaitUntil(FrameTimeMs(frame + 1), playback);
        if (playback.AfterFrame(frame) == kOrderJumpChapter)
            FMUSIC_SetOrder(music.song, kMusicOrderAtScene4);
        if (frame < plan.lastFrame) {
            ++frame;
        } else if (plan.loop) {
            frame = plan.firstFrame;
            SeekMusic(music, FrameTimeMs(frame));
            pacer.Anchor(FrameTimeMs(frame));
        } else {
            break;
        }
    }

    StopMusic(music);
    ReleaseTraceGrids();
}
