/*
 * Asks the X server, not SDL, for a window's area: it takes the display and window from SDL,
 * syncs, reads the size, and translates the window's own origin to root coordinates, because the
 * attributes' x and y count from the parent.
 */
#include "platform/backend/x11_window_area.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

bool X11WindowArea(SDL_Window* window, SDL_Rect* area)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    // Whatever was asked of the server has been carried out (or not) by now.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, id, &attributes))
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
    *area = {x, y, attributes.width, attributes.height};
    return true;
}
