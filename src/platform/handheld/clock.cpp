/*
 * Forwards the clock calls to the active backend. TickCount and SleepMs log each call, while
 * ClockNow reads the same time without logging.
 */
#include "platform/handheld/clock.h"

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"

uint32_t TickCount()
{
    const uint32_t ticks = ActiveBackend().Milliseconds();
    PlatformLog("TickCount() = %u", ticks);
    return ticks;
}

void SleepMs(uint32_t ms)
{
    PlatformLog("SleepMs(%u)", ms);
    ActiveBackend().Sleep(ms);
}

uint32_t ClockNow() { return ActiveBackend().Milliseconds(); }

void SetVirtualTime(uint32_t ms) { ActiveBackend().SetTime(ms); }

void AdvanceVirtualTime(uint32_t ms)
{
    PlatformBackend& backend = ActiveBackend();
    // With a real clock the advance is skipped, since Sleep would then block for actual time.
    if (backend.ClockIsVirtual())
        backend.Sleep(ms);
}

bool ClockIsVirtual() { return ActiveBackend().ClockIsVirtual(); }
