#include "app/command_answers.h"

#include "app/timeline.h"
#include "platform/base/log.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/output/screenshot.h"

bool AnswerPlayerCommands(PlayerControls& player, int shownFrame)
{
    PlayerCommand command;
    while (TakePlayerCommand(&command)) {
        switch (command.kind) {
        case PlayerCommandKind::kTogglePause:
            player.clock.SetPaused(!player.clock.Paused());
            break;
        case PlayerCommandKind::kToggleMute: {
            const bool muted = !SoundMixMuted();
            MuteSoundMix(muted);
            PlatformInfo("sound: %s", muted ? "muted; the music goes on unheard" : "heard again");
            break;
        }
        case PlayerCommandKind::kScreenshot:
            SaveScreenshot(DisplaySurface(), shownFrame);
            break;
        case PlayerCommandKind::kStepForward:
        case PlayerCommandKind::kStepBack:
            // A step is looked at frame by frame: the timeline stops there.
            if (player.takesSeeks)
                player.clock.SetPaused(true);
            [[fallthrough]];
        case PlayerCommandKind::kSeekForward:
        case PlayerCommandKind::kSeekBack:
        case PlayerCommandKind::kSeekHome:
        case PlayerCommandKind::kSeekChapter:
        case PlayerCommandKind::kTogglePicture:
            if (player.takesSeeks)
                player.seeks.push_back(command);
            break;
        }
    }
    return !player.seeks.empty();
}

void WaitForNextFrame(PlayerControls& player, int shownFrame)
{
    while (player.clock.WaitUntil(FrameTimeMs(shownFrame + 1)) == PlayerClock::WaitEnd::kCommand) {
        if (AnswerPlayerCommands(player, shownFrame))
            return;
    }
}
