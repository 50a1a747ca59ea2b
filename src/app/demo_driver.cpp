#include "app/demo_driver.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/command_answers.h"
#include "app/display.h"
#include "app/music.h"
#include "app/picture_pace.h"
#include "app/playback.h"
#include "app/remaster_show.h"
#include "app/screen_notices.h"
#include "app/seek_target.h"
#include "app/window_title.h"
#include "assets/logo_image.h"
#include "assets/shade_table.h"
#include "assets/texture.h"
#include "platform/base/log.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/keys.h"
#include "platform/handheld/picture.h"
#include "platform/output/frame_output.h"
#include "render/camera.h"
#include "render/render_buffers.h"
#include "state/render_state.h"
#include "scenes/scene_set.h"

namespace {

// A warm-up step replays one scene unseen: about 15 ms natively, far more in
// a page or under a sanitizer.
constexpr int64_t kWarmUpNeedsUs = 60'000;
// The run's frames (set by RunDemo): the seek keys stay inside them.
struct {
    int first = 0;
    int last = kDemoFrames - 1;
} seekRange;

void LoadData()
{
    LoadLogoImage(0, "\\My Documents\\Data\\a1.tga");
    LoadLogoImage(1, "\\My Documents\\Data\\a2.tga");
    LoadDefaultTextures();
}

// Shows frame n as the remaster when asked and possible, from its time on
// the run; false when it had to be the exact picture instead.
bool Show(int frame, int64_t shownFromUs, RemasterShow* remaster, const FrameWatcher& watcher)
{
    const bool remastered = remaster && remaster->Show(frame, shownFromUs);
    if (!remastered)
        ShowFrame(frame, shownFromUs);
    TitleWindowForFrame(frame);
    if (watcher)
        watcher();
    return remastered;
}

// The frame a seek command leads to from frame `shown` in the run's range;
// -1 for none.
int SeekTarget(const PlayerCommand& command, int shown)
{
    return SeekTargetInRange(command, shown, seekRange.first, seekRange.last);
}

// Waits until the frame after `frame` is due. Returns the frame a seek asks
// for, or -1 when the time came; a seek that leads nowhere (forward from the
// last scene) is ignored. R shows the same frame in the other picture at
// once (toggle) and the wait goes on.
int WaitForNextOrSeek(PlayerControls& player, int frame, const std::function<void()>& toggle,
                      const std::function<bool()>& moving, const std::function<int64_t(int64_t)>& next,
                      const std::function<bool(int64_t)>& picture)
{
    for (;;) {
        if (moving())
            WaitShowingPictures(player, frame, next, picture);
        else
            WaitForNextFrame(player, frame);
        if (player.seeks.empty())
            return -1;
        const PlayerCommand seek = player.seeks.front();
        player.seeks.pop_front();
        if (seek.kind == PlayerCommandKind::kTogglePicture) {
            toggle();
            continue;
        }
        if (const int target = SeekTarget(seek, frame); target >= 0) {
            const bool step = seek.kind == PlayerCommandKind::kStepForward || seek.kind == PlayerCommandKind::kStepBack;
            ShowNotice(step ? StepNotice(target) : SeekNotice(target));
            return target;
        }
    }
}

// Idle time before the next frame goes to learning scene starts ahead, so
// that later seeks replay at most one scene. One step at a time, and only
// when twice what the last step took is left: a step must never make a frame
// late (in a page, or under a debugger, a step can take far longer than
// natively). Paused, nothing is due, so every step is taken.
class IdleWarmUp {
public:
    void Use(Playback& playback, PlayerClock& clock, int64_t nextFrameMs)
    {
        if (done_ || ClockIsVirtual())
            return;
        do {
            if (!clock.Paused() && nextFrameMs * 1000 - clock.NowUs() < std::max(kWarmUpNeedsUs, 2 * lastStepUs_))
                return;
            const auto start = std::chrono::steady_clock::now();
            done_ = !playback.WarmUp();
            lastStepUs_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                              .count();
        } while (clock.Paused() && !done_);
    }

private:
    bool done_ = false;
    int64_t lastStepUs_ = 0;
};

// The exit key counts as pressed for any nonzero key state.
bool ExitKeyPressed() { return KeyState(kExitKey) != 0; }

} // namespace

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
    // A played run can switch to the remaster at any frame (R); it takes its
    // copies of the scenes now, as built, and its buffers when first shown.
    std::unique_ptr<RemasterShow> remaster;
    if (plan.remaster.on || plan.seekable)
        remaster = std::make_unique<RemasterShow>(*scenes, plan.remaster);
    bool remastered = plan.remaster.on;

    ClearDisplay(GXBeginDraw());
    GXEndDraw();
    const MusicHandles music = StartMusic();
    if (plan.firstFrame > 0)
        SeekMusic(music, FrameTimeMs(plan.firstFrame));

    PlayerControls player;
    IdleWarmUp warmUp;
    player.takesSeeks = plan.seekable;
    seekRange = {plan.firstFrame, plan.lastFrame};
    // Remastered, the time between two frames is shown in pictures; the
    // frames' own moments are among them.
    const bool onGrid = ClockIsVirtual();
    const int screenRate = onGrid ? 0 : DisplayRefreshRate();
    PicturePace pace(onGrid ? plan.remaster.fps : (screenRate > 0 ? screenRate : kRemasterDefaultFps), onGrid,
                     FrameTimeMs(plan.firstFrame) * 1000);
    const auto moving = [&] { return remastered; };
    int frame = plan.firstFrame;
    const auto showPicture = [&](int64_t timeUs) {
        const bool paused = player.clock.Paused();
        if (!remaster->ShowAt(timeUs, pace.Shown(timeUs), paused, paused ? kShownNow : player.clock.RunUsAt(timeUs))) {
            remastered = Show(frame, kShownNow, nullptr, watcher);
            return false;
        }
        if (watcher)
            watcher();
        return true;
    };
    const auto nextPicture = [&](int64_t nowUs) { return pace.NextUs(nowUs); };
    if (remaster && !onGrid)
        remaster->FollowPace(pace.Rate());

    player.clock.Start();
    player.clock.Anchor(FrameTimeMs(plan.firstFrame));
    // The exit key is read before the first frame and after every frame.
    while (!ExitKeyPressed()) {
        playback.Render(frame);
        // Moving pictures start with the frame's moment in the wait below.
        if (!moving())
            remastered = Show(frame, player.clock.RunUsAt(FrameTimeMs(frame) * 1000), remastered ? remaster.get() : nullptr,
                              watcher);
        else if (player.clock.Paused())
            showPicture(player.clock.NowUs());
        player.clock.NoteShown(frame, FrameTimeMs(frame));
        if (plan.seekable)
            warmUp.Use(playback, player.clock, FrameTimeMs(frame + 1));
        const auto toggle = [&] {
            pace.Restart();
            if (!remastered) {
                // The moving pictures take over at once, at the moment now.
                remastered = true;
                if (player.clock.Paused())
                    showPicture(player.clock.NowUs());
            } else {
                // Shown now, which is after the frame's own time.
                remastered = Show(frame, kShownNow, nullptr, watcher);
            }
            ShowNotice(PictureNotice(remastered));
        };
        if (const int target = WaitForNextOrSeek(player, frame, toggle, moving, nextPicture, showPicture); target >= 0) {
            pace.Restart();
            // The sought frame shows at once, paused or not, with the music
            // where a straight run has it.
            SeekMusic(music, FrameTimeMs(target));
            player.clock.Anchor(FrameTimeMs(target));
            frame = target;
            continue;
        }
        if (playback.AfterFrame(frame) == kMusicJumpChapter)
            FMUSIC_SetOrder(music.song, kMusicOrderAtScene4);
        if (frame < plan.lastFrame) {
            ++frame;
        } else if (plan.loop) {
            frame = plan.firstFrame;
            SeekMusic(music, FrameTimeMs(frame));
            player.clock.Anchor(FrameTimeMs(frame));
            pace.Restart();
        } else {
            break;
        }
    }

    player.clock.ReportTiming();
    if (pace.Pictures() > 0)
        PlatformInfo("remaster: %lld pictures shown, %lld dropped, %s %d a second; smallest render %.0f %% of the "
                     "full size",
                     static_cast<long long>(pace.Pictures()), static_cast<long long>(pace.Dropped()),
                     onGrid ? "on a grid of" : "at the screen's", pace.Rate(), 100 * remaster->SmallestScale());
    StopMusic(music);
    ReleaseTraceGrids();
}
