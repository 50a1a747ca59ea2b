#include "platform/backend/sdl_keys.h"

#include "platform/base/player_controls.h"

namespace {

InputAction Act(InputAction::Kind kind)
{
    InputAction action;
    action.kind = kind;
    return action;
}

} // namespace

std::string ControlKeyName(SDL_Keycode code)
{
    // The keypad's digits seek like the others.
    if (code == SDLK_KP_0)
        return "0";
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return std::string(1, static_cast<char>('1' + (code - SDLK_KP_1)));
    // The volume keys sit on the keypad ('*' has no key of its own elsewhere).
    if (code == SDLK_KP_DIVIDE)
        return "/";
    if (code == SDLK_KP_MULTIPLY)
        return "*";
    // SDL names a printable key by its character, letters in lower case.
    if (code >= ' ' && code < 127)
        return std::string(1, static_cast<char>(code));
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Enter";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_RIGHT:
        return "ArrowRight";
    case SDLK_LEFT:
        return "ArrowLeft";
    case SDLK_UP:
        return "ArrowUp";
    case SDLK_DOWN:
        return "ArrowDown";
    case SDLK_PAGEDOWN:
        return "PageDown";
    case SDLK_PAGEUP:
        return "PageUp";
    case SDLK_HOME:
        return "Home";
    case SDLK_F11:
        return "F11";
    case SDLK_F12:
        return "F12";
    default:
        return std::string();
    }
}

InputAction ActionForKey(const SDL_KeyboardEvent& key)
{
    if (key.type != SDL_KEYDOWN)
        return InputAction();
    InputAction action;
    const PlayerControl* control =
        ControlForKey(ControlKeyName(key.keysym.sym), (key.keysym.mod & KMOD_ALT) != 0, &action.command);
    // A held key toggling on every repeat would flicker.
    if (!control || (key.repeat && !control->repeats))
        return InputAction();
    switch (control->kind) {
    case ControlKind::kQuit:
        return Act(InputAction::kQuit);
    case ControlKind::kFullScreen:
        return Act(InputAction::kToggleFullScreen);
    case ControlKind::kCommand:
        action.kind = InputAction::kCommand;
        return action;
    }
    return InputAction();
}

InputAction ActionForClick(const SDL_MouseButtonEvent& button)
{
    // SDL keeps counting clicks that follow quickly; each pair is a double click.
    if (button.type == SDL_MOUSEBUTTONDOWN && button.button == SDL_BUTTON_LEFT && button.clicks >= 2 &&
        button.clicks % 2 == 0)
        return Act(InputAction::kToggleFullScreen);
    return InputAction();
}
