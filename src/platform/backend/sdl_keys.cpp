#include "platform/backend/sdl_keys.h"

namespace {

InputAction Act(InputAction::Kind kind)
{
    InputAction action;
    action.kind = kind;
    return action;
}

InputAction Command(PlayerCommandKind kind, int chapter = 0)
{
    InputAction action;
    action.kind = InputAction::kCommand;
    action.command.kind = kind;
    action.command.chapter = chapter;
    return action;
}

InputAction SeekForKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RIGHT:
    case SDLK_PAGEDOWN:
        return Command(PlayerCommandKind::kSeekForward);
    case SDLK_LEFT:
    case SDLK_PAGEUP:
        return Command(PlayerCommandKind::kSeekBack);
    case SDLK_HOME:
        return Command(PlayerCommandKind::kSeekHome);
    case SDLK_PERIOD:
        return Command(PlayerCommandKind::kStepForward);
    case SDLK_COMMA:
        return Command(PlayerCommandKind::kStepBack);
    default:
        break;
    }
    if (key >= SDLK_0 && key <= SDLK_8)
        return Command(PlayerCommandKind::kSeekChapter, key - SDLK_0);
    if (key == SDLK_KP_0)
        return Command(PlayerCommandKind::kSeekChapter, 0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_8)
        return Command(PlayerCommandKind::kSeekChapter, 1 + static_cast<int>(key - SDLK_KP_1));
    return InputAction();
}

} // namespace

InputAction ActionForKey(const SDL_KeyboardEvent& key)
{
    if (key.type != SDL_KEYDOWN)
        return InputAction();
    const SDL_Keycode code = key.keysym.sym;
    if (InputAction seek = SeekForKey(code); seek.kind != InputAction::kNone)
        return seek;
    // A held key toggling on every repeat would flicker.
    if (key.repeat)
        return InputAction();
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_q:
        return Act(InputAction::kQuit);
    case SDLK_f:
    case SDLK_F11:
        return Act(InputAction::kToggleFullScreen);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return alt ? Act(InputAction::kToggleFullScreen) : InputAction();
    case SDLK_SPACE:
        return Command(PlayerCommandKind::kTogglePause);
    case SDLK_s:
    case SDLK_F12:
        return Command(PlayerCommandKind::kScreenshot);
    case SDLK_r:
        return Command(PlayerCommandKind::kTogglePicture);
    default:
        return InputAction();
    }
}

InputAction ActionForClick(const SDL_MouseButtonEvent& button)
{
    // SDL keeps counting clicks that follow quickly; each pair is a double click.
    if (button.type == SDL_MOUSEBUTTONDOWN && button.button == SDL_BUTTON_LEFT && button.clicks >= 2 &&
        button.clicks % 2 == 0)
        return Act(InputAction::kToggleFullScreen);
    return InputAction();
}
