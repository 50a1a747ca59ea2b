// Player commands: what the viewer asks of a live run beyond quitting
// (which goes through the exit latch). The backend pushes them as keys and
// clicks arrive; the app takes them between frames and while it waits for
// the next one. One queue, on the program's thread only.
#pragma once

enum class PlayerCommandKind {
    kTogglePause,   // Space: picture and music stop or go on together
    kScreenshot,    // S, F12: save the picture on screen
    kSeekForward,   // Right, Page Down: the next chapter
    kSeekBack,      // Left, Page Up: the previous chapter (or this one's start)
    kSeekHome,      // Home: the start of the demo
    kSeekChapter,   // 0 to 8: chapter `chapter` (0 the intro, 1 to 8 the scenes)
    kTogglePicture, // R: the exact picture or the remaster, the same frame
    kStepForward,   // Period: pause, and the next frame
    kStepBack,      // Comma: pause, and the frame before
};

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
