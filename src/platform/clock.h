// Time: the millisecond tick count and sleep the driver paces itself with.
// With a window both are real time; headless they read and advance a
// virtual clock, so a headless run is deterministic and runs flat out.
#pragma once

#include <cstdint>

// Called by the driver and the intro around every frame. Milliseconds, an
// unsigned 32-bit count that wraps; only differences mean anything.
uint32_t TickCount();

// Called by the pacing. Real: waits ms, pumping window events every few
// milliseconds, and returns early once the exit key is down. Virtual: adds
// ms to the virtual time at once.
void SleepMs(uint32_t ms);

// Virtual clock only (headless; ignored with a window): set or advance the
// time, for tests and for work that should count as spent time. PlatformStartup
// sets it to 0.
void SetVirtualTime(uint32_t ms);
void AdvanceVirtualTime(uint32_t ms);
bool ClockIsVirtual();
