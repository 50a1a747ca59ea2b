// The answers to the viewer's commands in a live run (base/player_commands.h;
// which key asks for which is base/player_controls.h), given between frames
// and while the player waits for the next one: pause and resume, mute and
// unmute, save the picture on screen. Seeks, frame steps (which pause
// first) and the picture switch are the driver's: they are handed on, or
// dropped when the driver takes none. A new command is answered here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "app/player_clock.h"
#include "platform/base/player_commands.h"

struct PlayerControls {
    PlayerClock clock;
    // Seeks and picture switches waiting for the driver, oldest first.
    std::deque<PlayerCommand> seeks;
    // Set by a driver that answers seeks; otherwise they are dropped, so a
    // wait never returns early for one nobody will take.
    bool takesSeeks = false;
};

// Answers every command waiting; `shownFrame` is the frame on screen.
// True when a seek now waits for the driver.
bool AnswerPlayerCommands(PlayerControls& player, int shownFrame);

// After frame `shownFrame` is presented (and noted with the clock's
// NoteShown): waits until the timeline reaches the next frame's time,
// answering commands meanwhile. Returns early when a
// seek waits for the driver or an exit is requested.
void WaitForNextFrame(PlayerControls& player, int shownFrame);

// The same, while `picture(timeUs)` shows the timeline between the frames at
// the times `next(nowUs)` gives (see picture_pace.h), and once more when
// the player pauses; false from `picture` ends the pictures for this frame.
void WaitShowingPictures(PlayerControls& player, int shownFrame, const std::function<int64_t(int64_t)>& next,
                         const std::function<bool(int64_t)>& picture);
