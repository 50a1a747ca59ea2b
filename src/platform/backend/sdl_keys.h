// What the keys and clicks of the SDL window mean for a live run: the
// exit key, full screen, and the player commands the app answers.
#pragma once

#include <SDL2/SDL_events.h>

#include "platform/base/player_commands.h"

struct InputAction {
    enum Kind { kNone, kQuit, kToggleFullScreen, kCommand } kind = kNone;
    PlayerCommand command;  // kCommand only
};

// Q and Escape quit; F, F11 and Alt+Enter toggle full screen; Space pauses;
// S and F12 save the picture; Right and Page Down, Left and Page Up, Home
// and the digits 0 to 8 seek. Letters go by the key's label in the user's
// layout. A key held down repeats only the seeks.
InputAction ActionForKey(const SDL_KeyboardEvent& key);

// A double click of the left button toggles full screen (and a second
// one right after it toggles back).
InputAction ActionForClick(const SDL_MouseButtonEvent& button);
