/*
 * Answers key-state queries from the exit latch after pumping backend events, so a close or key
 * press is seen at this call.
 */
#include "platform/handheld/keys.h"

#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"

namespace {
constexpr uint16_t kKeyDown = 0x8000;
} // namespace

uint16_t KeyState(int keyCode)
{
    ActiveBackend().PumpEvents();
    const uint16_t state = (keyCode == kExitKey && ExitRequested()) ? kKeyDown : 0;
    PlatformLog("KeyState(%d) = 0x%04x", keyCode, state);
    return state;
}
