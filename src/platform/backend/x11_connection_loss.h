// What happens when the X server goes away under a running window. Xlib
// ends the process from inside whichever call notices, through exit(), so
// static destructors run while the connection is dead; SDL's window and
// renderer teardown then waits for replies that never come, for ever, at
// full speed. The handler set here runs first, so the layer can stop
// talking to the server before exit() reaches it.
#pragma once

using X11LossHandler = void (*)(const char* displayName);

// Installs the handler for every X connection of the process. After it
// returns Xlib ends the process with status 1.
void WhenX11ConnectionLost(X11LossHandler handler);
