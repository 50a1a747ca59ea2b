/*
 * Answers the live player's commands between frames. Pause, mute, volume and screenshot act at
 * once and put up a notice. Steps, seeks, chapter jumps and picture toggles are queued in
 * player.seeks for the timeline, but only when it takes seeks. Both waits block on the player
 * clock until the next frame's time, answering commands as they arrive. They return early once a
 * seek is pending, so the caller can act on it.
 */
#include "app/command_answers.h"

#include "app/screen_notices.h"
#include "app/sound_volume.h"
#include "app/timeline.h"
#include "platform/base/log.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/shell.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/output/screenshot.h"

bool AnswerPlayerCommands(PlayerControls& player, int shownFrame)
{
    PlayerCommand command;
    // Drains the whole queue, so several commands that arrived together are all answered in one
    // call.
    while (TakePlayerCommand(&command)) {
        switch (command.kind) {
        case PlayerCommandKind::kTogglePause:
            player.clock.SetPaused(!player.clock.Paused());
            ShowPausedNotice(player.clock.Paused());
            break;
        case PlayerCommandKind::kToggleMute: {
            // The new state comes from the mixer itself, so it stays right even if something else
            // muted the mixer.
            const bool muted = !SoundMixMuted();
            MuteSoundMix(muted);
            PlatformInfo("sound: %s", muted ? "muted; the music goes on unheard" : "heard again");
            ShowNotice(MuteNotice(muted));
            break;
        }
        case PlayerCommandKind::kVolumeDown:
        case PlayerCommandKind::kVolumeUp:
            ChangeVolume(command.kind == PlayerCommandKind::kVolumeUp ? kVolumeStep : -kVolumeStep);
            ShowNotice(VolumeNotice(SoundVolume()));
            break;
        case PlayerCommandKind::kScreenshot:
        {
            const std::string path = SaveScreenshot(DisplaySurface(), shownFrame);
            // An empty path means the picture could not be saved.
            ShowNotice(path.empty() ? "picture not saved" : SavedNotice(path));
            break;
        }
        case PlayerCommandKind::kStepForward:
        case PlayerCommandKind::kStepBack:
            // A step is looked at frame by frame: the timeline stops there.
            // The step's own notice follows; the sign goes up now.
            if (player.takesSeeks && !player.clock.Paused()) {
                player.clock.SetPaused(true);
                PlatformPausedSign(true);
            }
            [[fallthrough]];
        case PlayerCommandKind::kSeekForward:
        case PlayerCommandKind::kSeekBack:
        case PlayerCommandKind::kSeekHome:
        case PlayerCommandKind::kSeekChapter:
        case PlayerCommandKind::kTogglePicture:
            // A player that takes no seeks drops these commands without any notice.
            if (player.takesSeeks)
                player.seeks.push_back(command);
            break;
        }
    }
    // True as well for seeks queued by earlier calls that the timeline has not yet taken.
    return !player.seeks.empty();
}

void WaitShowingPictures(PlayerControls& player, int shownFrame, const std::function<int64_t(int64_t)>& next,
                         const std::function<bool(int64_t)>& picture)
{
    // The next frame's scheduled time, converted from milliseconds to microseconds so it can be
    // compared with the clock's NowUs.
    const int64_t endUs = FrameTimeMs(shownFrame + 1) * 1000;
    for (bool wasPaused = player.clock.Paused();;) {
        // Paused, the picture on screen stays until a command comes.
        const int64_t at = player.clock.Paused() ? endUs : next(player.clock.NowUs());
        // A wait never runs past the frame's end, even when next() points later.
        const PlayerClock::WaitEnd end = player.clock.WaitUntilUs(std::min(at, endUs));
        if (end == PlayerClock::WaitEnd::kCommand) {
            if (AnswerPlayerCommands(player, shownFrame))
                return;
            // Just paused: the moment on screen again, at its best.
            if (player.clock.Paused() && !wasPaused && !picture(player.clock.NowUs()))
                return;
            // Remembered so that only a change into pause redraws; commands that arrive while
            // already paused do not.
            wasPaused = player.clock.Paused();
            continue;
        }
        // Returns at exit, at the frame's end, or when picture() declines; otherwise it loops on
        // to the next picture time.
        if (end == PlayerClock::WaitEnd::kExit || at >= endUs || !picture(at))
            return;
    }
}

void WaitForNextFrame(PlayerControls& player, int shownFrame)
{
    // Like WaitShowingPictures but without pictures in between: it waits until the frame's end, an
    // exit, or a queued seek.
    while (player.clock.WaitUntil(FrameTimeMs(shownFrame + 1)) == PlayerClock::WaitEnd::kCommand) {
        if (AnswerPlayerCommands(player, shownFrame))
            return;
    }
}
