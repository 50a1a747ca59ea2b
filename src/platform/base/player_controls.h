// The viewer's controls, once: each key, what it does and its help line.
// The SDL window's keys (backend/sdl_keys.h), the page's keys and help
// (web/site, from constants generated out of this table), --help, the
// manual page and the README's key table all read it, so a control is
// added here and answered where its action lives (app/command_answers.h
// for a player command).
#pragma once

#include <string>
#include <vector>

#include "platform/base/player_commands.h"

enum class ControlKind {
    kQuit,        // the exit latch
    kFullScreen,  // the backend's own switch
    kCommand,     // a player command, answered by the app
};

struct PlayerControl {
    ControlKind kind = ControlKind::kCommand;
    PlayerCommandKind command = PlayerCommandKind::kTogglePause;  // kCommand only
    // The keys as a browser's KeyboardEvent.key names them, letters in
    // lower case; "Alt+" first when Alt must be held. For kSeekChapter
    // each key is the chapter's digit.
    std::vector<std::string> keys;
    // The keys as the help lists them.
    std::string label;
    // What the control does: one sentence, no markup.
    std::string help;
    // Whether a held key repeats it (seeks and steps do; switches would flicker).
    bool repeats = false;
};

// Every control, in the order the help lists them.
const std::vector<PlayerControl>& PlayerControls();

// The control a key press means: `key` as in PlayerControl::keys (a
// letter in either case), `alt` whether Alt is held. Alt+key is looked up
// first, then the key alone. Null when the key means nothing; *command is
// set for a kCommand control (its chapter from the digit).
const PlayerControl* ControlForKey(const std::string& key, bool alt, PlayerCommand* command);
