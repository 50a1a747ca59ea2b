// Keys: the asynchronous key-state query. The only key the program asks for
// is the exit key.
#pragma once

#include <cstdint>

constexpr int kExitKey = 197;

// Called by the driver and the intro after every frame. Pumps the backend's
// events first. For kExitKey: nonzero (0x8000) once the exit latch is set
// (base/exit_latch.h: Q or Escape, the window closed, SIGINT or SIGTERM,
// --exit-after frames presented, a broken output). Other codes: 0.
uint16_t KeyState(int keyCode);
