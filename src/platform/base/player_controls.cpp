/*
 * Builds the table of controls once, on first use, from two helpers: Command for entries that
 * become player commands, and Host for full screen and quit, which the backend handles itself.
 * ControlForKey maps a key name from the backend to the first entry that lists it, and for command
 * entries it also fills in the command to push.
 */
#include "platform/base/player_controls.h"

#include <cctype>

namespace {

PlayerControl Command(PlayerCommandKind command, std::vector<std::string> keys, std::string label, std::string help,
                      bool repeats = false)
{
    return {ControlKind::kCommand, command, std::move(keys), std::move(label), std::move(help), repeats};
}

PlayerControl Host(ControlKind kind, std::vector<std::string> keys, std::string label, std::string help)
{
    // Host entries carry a placeholder command kind, which ControlForKey reads only for kCommand
    // entries.
    return {kind, PlayerCommandKind::kTogglePause, std::move(keys), std::move(label), std::move(help), false};
}

} // namespace

const std::vector<PlayerControl>& PlayerControls()
{
    using C = PlayerCommandKind;
    static const std::vector<PlayerControl> controls = {
        Command(C::kTogglePause, {" "}, "Space", "pause and resume picture and music together"),
        Command(C::kToggleMute, {"m"}, "M",
                "mute and unmute the music; it goes on unheard, and so does the picture"),
        Command(C::kVolumeDown, {"/", "ArrowDown"}, "/, Down",
                "turn the music down a step (10 %; recordings keep their music as it is)", true),
        Command(C::kVolumeUp, {"*", "ArrowUp"}, "*, Up", "turn the music up a step, to 100 % at most", true),
        Host(ControlKind::kFullScreen, {"f", "F11", "Alt+Enter"}, "F, F11, Alt+Enter, a double click",
             "switch between full screen and a window"),
        Command(C::kScreenshot, {"s", "F12"}, "S, F12",
                "save the picture on screen as velmora-NNNN.png (NNNN the frame number) in the current "
                "directory; the page downloads it"),
        Command(C::kTogglePicture, {"r"}, "R",
                "switch between the exact picture and the remaster, at the moment shown (paused too)"),
        Command(C::kStepForward, {"."}, "Period", "pause, and step one frame on (inside a --from/--to range)", true),
        Command(C::kStepBack, {","}, "Comma", "pause, and step one frame back (inside a --from/--to range)", true),
        Command(C::kSeekForward, {"ArrowRight", "PageDown"}, "Right, Page Down", "the next scene", true),
        Command(C::kSeekBack, {"ArrowLeft", "PageUp"}, "Left, Page Up",
                "back to the start of this scene; within its first second, the scene before", true),
        Command(C::kSeekHome, {"Home"}, "Home", "the start (the intro); in a range, its first frame", true),
        Command(C::kSeekChapter, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, "0 to 8",
                "0 the intro, 1 to 8 that scene; in a range, only the scenes it holds", true),
        Host(ControlKind::kQuit, {"q", "Escape"}, "Q, Escape", "quit (status 0); the page shows its start screen"),
    };
    return controls;
}

const PlayerControl* ControlForKey(const std::string& key, bool alt, PlayerCommand* command)
{
    std::string name = key;
    // Single letters are folded to lower case, so F and f both match "f"; longer names such as
    // "Home" must match exactly.
    if (name.size() == 1)
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // With Alt held, "Alt+" plus the name is tried first, then the bare name: Alt with Enter finds
    // full screen, while Alt with Q finds no Alt entry and falls back to quit. Without Alt, the
    // empty first candidate is skipped.
    for (const std::string& wanted : {alt ? "Alt+" + name : std::string(), name}) {
        if (wanted.empty())
            continue;
        for (const PlayerControl& control : PlayerControls()) {
            for (const std::string& candidate : control.keys) {
                if (candidate != wanted)
                    continue;
                if (control.kind == ControlKind::kCommand && command) {
                    command->kind = control.command;
                    // Only kSeekChapter's keys are the digits 0 to 8, so the first character gives
                    // the chapter: key "7" gives 7.
                    command->chapter = control.command == PlayerCommandKind::kSeekChapter ? name[0] - '0' : 0;
                }
                // The first match in table order wins, and a host control returns with `command`
                // untouched.
                return &control;
            }
        }
    }
    return nullptr;
}
