// Whether a window manager looks after the windows of an X screen. Only a
// managed window gets a frame, and the manager sets the frame's size a
// moment after each change of state, so the backend knows whether to wait
// for it.
#pragma once

#include <SDL2/SDL_video.h>

// True when a window manager that follows the desktop conventions runs on
// the window's screen (it names itself on the root window). False on a bare
// X server and for any other video driver.
bool X11WindowManagerRuns(SDL_Window* window);
