// What the keys and clicks of the SDL window mean for a live run: the
// exit key, full screen, and the player commands the app answers.
#pragma once

#include <SDL2/SDL_events.h>

#include <string>

#include "platform/base/player_commands.h"

struct InputAction {
    enum Kind { kNone, kQuit, kToggleFullScreen, kCommand } kind = kNone;
    PlayerCommand command;  // kCommand only
};

// The key as the controls' table names it (base/player_controls.h), empty
// for a key no control could use. Letters go by the key's label in the
// user's layout; the keypad's digits are the digits.
std::string ControlKeyName(SDL_Keycode code);

// What the controls' table says the key does; a held key repeats only
// the controls that repeat.
InputAction ActionForKey(const SDL_KeyboardEvent& key);

// A double click of the left button toggles full screen (and a second
// one right after it toggles back).
InputAction ActionForClick(const SDL_MouseButtonEvent& button);
