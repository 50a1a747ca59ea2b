/*
 * Counts the pointer's non-transparent pixels by opening a separate connection to the display and
 * asking XFixes for the current cursor image.
 */
#include "support/x_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

int VisibleCursorPixels(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return -1;
    int eventBase = 0, errorBase = 0;
    int visible = -1;
    if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            visible = 0;
            for (int i = 0; i < image->width * image->height; ++i)
                visible += (image->pixels[i] >> 24) != 0;
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return visible;
}
