/*
 * Keeps one process-wide clock that reads either steady real time or a virtual counter. Only
 * SleepMs and the setters move the virtual counter. ResetClock picks the mode and zeroes the
 * counter, and every other call checks the mode each time, so real sleeps pump window events and
 * stop early on the exit key.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/platform_internal.h"

namespace {

// Long enough to idle, short enough that the window keeps responding.
constexpr uint32_t kSleepSliceMs = 4;

bool virtualClock = true;
uint32_t virtualTime = 0;

uint32_t RealMilliseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits of the steady-clock count. Unsigned subtraction in SleepMs
    // stays right across a wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

uint32_t TickCount()
{
    uint32_t ticks = virtualClock ? virtualTime : RealMilliseconds();
    PlatformLog("TickCount() = %u", ticks);
    return ticks;
}

void SleepMs(uint32_t ms)
{
    PlatformLog("SleepMs(%u)", ms);
    if (virtualClock) {
        virtualTime += ms;
        return;
    }
    uint32_t start = RealMilliseconds();
    for (;;) {
        PumpWindowEvents();
        uint32_t spent = RealMilliseconds() - start;
        if (spent >= ms || ExitKeyDownNow())
            return;
        uint32_t slice = ms - spent < kSleepSliceMs ? ms - spent : kSleepSliceMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}

void SetVirtualTime(uint32_t ms)
{
    if (virtualClock)
        virtualTime = ms;
}

void AdvanceVirtualTime(uint32_t ms)
{
    if (virtualClock)
        virtualTime += ms;
}

bool ClockIsVirtual() { return virtualClock; }

uint32_t VirtualTimeNow() { return virtualTime; }

void ResetClock(bool useVirtualClock)
{
    virtualClock = useVirtualClock;
    virtualTime = 0;
}
