/*
 * Presents a frame and then runs the watcher, waits for the next frame's time, and reads the exit
 * key.
 */
#include "app/driver_state.h"

#include "app/display.h"
#include "platform/handheld/keys.h"

void PresentDriverFrame(const DriverState& state)
{
    ShowFrame();
    // An empty watcher is skipped.
    if (state.watcher)
        state.watcher();
}

void PaceFrame(DriverState& state, int frame) { WaitForNextFrame(state.player, frame); }

bool ExitKeyPressed() { return KeyState(kExitKey) != 0; }
