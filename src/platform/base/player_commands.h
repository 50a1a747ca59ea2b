// Player commands: what the viewer asks of a live run beyond quitting
// (which goes through the exit latch). The backend pushes them as keys and
// clicks arrive; the app takes them between frames and while it waits for
// the next one. One queue, on the program's thread only.
#pragma once

// The keys for each are in the controls' table (player_controls.h); the
// numbers are the page's too (generated), so new kinds go at the end.
enum class PlayerCommandKind {
    kTogglePause,   // picture and music stop or go on together
    kScreenshot,    // save the picture on screen
    kSeekForward,   // the next chapter
    kSeekBack,      // the previous chapter (or this one's start)
    kSeekHome,      // the start of the demo (of a range)
    kSeekChapter,   // chapter `chapter` (0 the intro, 1 to 8 the scenes)
    kTogglePicture, // the exact picture or the remaster, the same frame
    kStepForward,   // pause, and the next frame
    kStepBack,      // pause, and the frame before
    kToggleMute,    // the music unheard or heard; it keeps its place
    kVolumeDown,    // the played music a step quieter
    kVolumeUp,      // the played music a step louder
};
// The last kind; a number past it from outside (the page) means nothing.
constexpr PlayerCommandKind kLastPlayerCommand = PlayerCommandKind::kVolumeUp;

struct PlayerCommand {
    PlayerCommandKind kind = PlayerCommandKind::kTogglePause;
    int chapter = 0;  // kSeekChapter only
};

// Called by the backend as input arrives. Commands beyond a small backlog
// are dropped: a held key must not queue up minutes of work.
void PushPlayerCommand(PlayerCommand command);
// Called by the app: the oldest command waiting, false when none.
bool TakePlayerCommand(PlayerCommand* command);
bool PlayerCommandWaiting();
// Called by PlatformStartup: nothing waits.
void ClearPlayerCommands();
