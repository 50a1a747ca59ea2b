// Where an SDL window really is on an X screen. SDL keeps its own idea of a
// window's place and size from the requests it made; on an X server without
// a window manager a full-screen request is never carried out, so only the
// server can say whether the window covers the screen.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_video.h>

// The window's area in root coordinates as the X server has it now. False
// when the window is not an X11 window (another video driver).
bool X11WindowArea(SDL_Window* window, SDL_Rect* area);
