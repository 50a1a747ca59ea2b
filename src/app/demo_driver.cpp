#include "app/demo_driver.h"

#include <memory>

#include "app/display.h"
#include "app/intro.h"
#include "app/music.h"
#include "app/timeline.h"
#include "assets/logo_image.h"
#include "assets/shade_table.h"
#include "assets/texture.h"
#include "platform/handheld/gx.h"
#include "render/camera.h"
#include "render/render_buffers.h"
#include "render/render_state.h"
#include "scenes/scene_set.h"

namespace {

void LoadData()
{
    LoadLogoImage(0, "\\My Documents\\Data\\a1.tga");
    LoadLogoImage(1, "\\My Documents\\Data\\a2.tga");
    LoadDefaultTextures();
}

void RunScenes(DriverState& state, SceneSet& scenes)
{
    while (!state.finished) {
        scenes.playlist[state.playlistPosition]->Frame();
        PresentDriverFrame(state);
        PaceFrame(state, ChapterStartFrame(state.playlistPosition + 1) + static_cast<int>(state.frameCount));

        ++state.frameCount;
        if (state.frameCount > kFadeFromFrame)
            fadeLevel += kFadeIncrement;
        if (state.frameCount >= kFramesPerScene) {
            ++state.playlistPosition;
            if (state.playlistPosition >= kSceneCount) {
                // The last scene keeps its fade; no further frame is rendered.
                state.finished = true;
            } else {
                fadeLevel = 0;
                state.frameCount = 0;
                scenes.playlist[state.playlistPosition]->Start();
                ++state.switchCount;
                if (state.switchCount == kOrderJumpAtSwitch)
                    FMUSIC_SetOrder(state.music.song, kMusicOrderAtScene4);
            }
        }
        if (ExitKeyPressed())
            return;
    }
}

} // namespace

void RunDemo(const FrameWatcher& watcher)
{
    AttachRenderBuffers(RenderBuffers::kTrace);

    LoadData();
    BuildFixedShadeEntries();
    SetupProjection();
    // Members are constructed in the order Scene5, Scene8, Scene6, Scene3,
    // Scene2, Scene1, Scene7, Scene4, and all live until the driver returns.
    auto scenes = std::make_unique<SceneSet>();

    DriverState state;
    state.watcher = watcher;
    scenes->playlist[0]->Start();
    fadeLevel = 0;
    fadeStep = 0;

    ClearDisplay(GXBeginDraw());
    GXEndDraw();
    state.music = StartMusic();
    state.player.clock.Start();

    if (!ExitKeyPressed())
        RunIntro(state);
    // The intro leaves the count at 0 only when it runs to its end; after an
    // exit-key release the first scene must still get all its frames.
    state.frameCount = 0;
    if (!ExitKeyPressed())
        RunScenes(state, *scenes);

    state.player.clock.ReportTiming();
    StopMusic(state.music);
    ReleaseTraceGrids();
}
