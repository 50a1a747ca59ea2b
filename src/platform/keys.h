// Keys: the asynchronous key-state query. The only key the program asks for
// is the exit key.
#pragma once

#include <cstdint>

constexpr int kExitKey = 197;

// Called by the driver and the intro after every frame. Pumps window events
// first. For kExitKey: nonzero (0x8000) while Escape is held or once it was
// pressed, and from the moment the window is closed, SIGINT or SIGTERM
// arrives, --exit-after frames have been presented or a recording broke.
// Other codes: 0.
uint16_t KeyState(int keyCode);

// The signal that asked for the exit (SIGINT, SIGTERM), SIGPIPE when stdout
// was closed under the checksums, or 0. Lets the entry point tell an
// interrupted run from a finished one.
int ExitSignal();
