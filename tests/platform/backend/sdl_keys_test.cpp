/*
 * Checks the SDL backend's input mapping. ActionForKey turns keyboard events into an InputAction
 * kind and, for commands, a player command and chapter. ActionForClick does the same for mouse
 * button presses. Every key named in the PlayerControls table must also be a name ControlKeyName
 * gives for some SDL keycode.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/backend/sdl_keys.h"
#include "platform/base/player_controls.h"

namespace {

// Zeroes the whole event first, so every field a case leaves unset is 0. The defaults describe a
// fresh, non-repeated press with no modifier, so a case names only what differs from that.
SDL_KeyboardEvent Key(SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false, Uint32 type = SDL_KEYDOWN)
{
    SDL_KeyboardEvent key = {};
    key.type = type;
    key.repeat = repeat ? 1 : 0;
    key.keysym.sym = code;
    key.keysym.mod = mod;
    return key;
}

} // namespace

TEST(SdlKeys, EveryKeyMeansWhatTheHelpSays)
{
    using K = InputAction::Kind;
    using C = PlayerCommandKind;
    // One row per event. Command and chapter are compared only when kind is kCommand, so rows of
    // other kinds carry kTogglePause and 0 just to fill the slots.
    struct Case {
        SDL_KeyboardEvent key;
        K kind;
        C command;
        int chapter;
    } cases[] = {
        {Key(SDLK_ESCAPE), K::kQuit, C::kTogglePause, 0},
        {Key(SDLK_q), K::kQuit, C::kTogglePause, 0},
        {Key(SDLK_f), K::kToggleFullScreen, C::kTogglePause, 0},
        {Key(SDLK_F11), K::kToggleFullScreen, C::kTogglePause, 0},
        {Key(SDLK_RETURN, KMOD_LALT), K::kToggleFullScreen, C::kTogglePause, 0},
        {Key(SDLK_KP_ENTER, KMOD_RALT), K::kToggleFullScreen, C::kTogglePause, 0},
        {Key(SDLK_RETURN), K::kNone, C::kTogglePause, 0},
        {Key(SDLK_SPACE), K::kCommand, C::kTogglePause, 0},
        {Key(SDLK_s), K::kCommand, C::kScreenshot, 0},
        {Key(SDLK_F12), K::kCommand, C::kScreenshot, 0},
        {Key(SDLK_r), K::kCommand, C::kTogglePicture, 0},
        {Key(SDLK_m), K::kCommand, C::kToggleMute, 0},
        {Key(SDLK_m, KMOD_NONE, true), K::kNone, C::kTogglePause, 0},
        // The volume: slash and the keypad's pair, the arrows; held, it keeps stepping.
        {Key(SDLK_SLASH), K::kCommand, C::kVolumeDown, 0},
        {Key(SDLK_KP_DIVIDE), K::kCommand, C::kVolumeDown, 0},
        {Key(SDLK_DOWN, KMOD_NONE, true), K::kCommand, C::kVolumeDown, 0},
        {Key(SDLK_KP_MULTIPLY), K::kCommand, C::kVolumeUp, 0},
        {Key(SDLK_UP), K::kCommand, C::kVolumeUp, 0},
        {Key(SDLK_f, KMOD_LALT), K::kToggleFullScreen, C::kTogglePause, 0},
        {Key(SDLK_PERIOD), K::kCommand, C::kStepForward, 0},
        {Key(SDLK_COMMA), K::kCommand, C::kStepBack, 0},
        {Key(SDLK_PERIOD, KMOD_NONE, true), K::kCommand, C::kStepForward, 0},
        {Key(SDLK_r, KMOD_NONE, true), K::kNone, C::kTogglePause, 0},
        {Key(SDLK_RIGHT), K::kCommand, C::kSeekForward, 0},
        {Key(SDLK_PAGEDOWN), K::kCommand, C::kSeekForward, 0},
        {Key(SDLK_LEFT), K::kCommand, C::kSeekBack, 0},
        {Key(SDLK_PAGEUP), K::kCommand, C::kSeekBack, 0},
        {Key(SDLK_HOME), K::kCommand, C::kSeekHome, 0},
        {Key(SDLK_0), K::kCommand, C::kSeekChapter, 0},
        {Key(SDLK_8), K::kCommand, C::kSeekChapter, 8},
        {Key(SDLK_KP_0), K::kCommand, C::kSeekChapter, 0},
        {Key(SDLK_KP_5), K::kCommand, C::kSeekChapter, 5},
        {Key(SDLK_9), K::kNone, C::kTogglePause, 0},
        {Key(SDLK_a), K::kNone, C::kTogglePause, 0},
        // A held key repeats only the seeks; releases do nothing.
        {Key(SDLK_SPACE, KMOD_NONE, true), K::kNone, C::kTogglePause, 0},
        {Key(SDLK_f, KMOD_NONE, true), K::kNone, C::kTogglePause, 0},
        {Key(SDLK_RIGHT, KMOD_NONE, true), K::kCommand, C::kSeekForward, 0},
        {Key(SDLK_q, KMOD_NONE, false, SDL_KEYUP), K::kNone, C::kTogglePause, 0},
    };
    for (const Case& c : cases) {
        const InputAction action = ActionForKey(c.key);
        // Names the key in any failure message; without it a failing row could not be told apart.
        // SDL_GetKeyName takes only the keycode, so modifiers and the repeat flag do not appear in
        // that name.
        SCOPED_TRACE(SDL_GetKeyName(c.key.keysym.sym));
        EXPECT_EQ(action.kind, c.kind);
        if (c.kind == K::kCommand) {
            EXPECT_EQ(action.command.kind, c.command);
            EXPECT_EQ(action.command.chapter, c.chapter);
        }
    }
}

// A key the controls' table names but the window cannot produce would be
// a control only the page has.
TEST(SdlKeys, EveryKeyOfTheControlsTableHasAnSdlKey)
{
    // Collects every name ControlKeyName gives. That covers the keycodes 0 to 127 and the listed
    // keys outside that range, which SDL numbers far above 127.
    std::set<std::string> named;
    for (SDL_Keycode code = 0; code < 128; code++)
        named.insert(ControlKeyName(code));
    for (SDL_Keycode code : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME,
                             SDLK_END, SDLK_INSERT, SDLK_DELETE, SDLK_KP_ENTER, SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,
                             SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12})
        named.insert(ControlKeyName(code));
    for (const PlayerControl& control : PlayerControls()) {
        for (std::string key : control.keys) {
            // A table entry such as Alt+Enter names a modifier and a key. Only the part after the
            // four-character prefix must match a keycode name.
            if (key.rfind("Alt+", 0) == 0)
                key.erase(0, 4);
            // Reports the control's label with the key, so a failure points at one row of the
            // table.
            EXPECT_TRUE(named.count(key)) << control.label << ": " << key;
        }
    }
}

TEST(SdlKeys, EveryPairOfQuickLeftClicksTogglesFullScreen)
{
    // Covers click counts 1 to 4 for the left and right buttons. SDL counts quick successive
    // presses in clicks, so counts 2 and 4 each finish a pair. Only the left button at an even
    // count toggles; for example, 3 left clicks or 2 right clicks give kNone.
    for (Uint8 clicks = 1; clicks <= 4; clicks++) {
        for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
            SDL_MouseButtonEvent click = {};
            click.type = SDL_MOUSEBUTTONDOWN;
            click.button = button;
            click.clicks = clicks;
            const bool toggles = button == SDL_BUTTON_LEFT && clicks % 2 == 0;
            EXPECT_EQ(ActionForClick(click).kind, toggles ? InputAction::kToggleFullScreen : InputAction::kNone)
                << int{clicks} << " clicks of button " << int{button};
        }
    }
}
