#include "app/driver_state.h"

#include "app/display.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/keys.h"

void PresentDriverFrame(const DriverState& state)
{
    ShowFrame();
    if (state.watcher)
        state.watcher();
}

void PaceFrame(uint32_t t0, uint32_t floorMs)
{
    const uint32_t elapsed = TickCount() - t0;
    if (elapsed < floorMs)
        SleepMs(floorMs - elapsed);
}

bool ExitKeyPressed() { return KeyState(kExitKey) != 0; }
