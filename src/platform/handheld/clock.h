// Time: the millisecond tick count and sleep, read from the active backend:
// real time with a window, a virtual clock headless, so a headless run is
// deterministic and runs flat out. The live player's clock (app/) reads
// ClockNow and waits with SleepMs when no audio device sets the time.
#pragma once

#include <cstdint>

// Called by the driver and the intro around every frame. Milliseconds, an
// unsigned 32-bit count that wraps; only differences mean anything.
uint32_t TickCount();

// Called by the player's clock. Real: waits ms, pumping window events every
// few milliseconds, and returns early once the exit key is down or a player
// command waits. Virtual: adds ms to the virtual time at once.
void SleepMs(uint32_t ms);

// The tick count without logging, for the layer's own use (the recording
// follows it).
uint32_t ClockNow();

// Virtual clock only (headless; ignored with a window): set or advance the
// time, for tests and for work that should count as spent time. PlatformStartup
// sets it to 0.
void SetVirtualTime(uint32_t ms);
void AdvanceVirtualTime(uint32_t ms);
bool ClockIsVirtual();
