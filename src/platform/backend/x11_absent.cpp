// Where there is no X server (Windows): SDL's own idea of a window is the
// only one, and nothing outside SDL can drop the display under it.
#include "platform/backend/x11_connection_loss.h"
#include "platform/backend/x11_window_area.h"
#include "platform/backend/x11_window_manager.h"

void WhenX11ConnectionLost(X11LossHandler) {}

bool X11WindowArea(SDL_Window*, SDL_Rect*) { return false; }

bool X11WindowManagerRuns(SDL_Window*) { return false; }
