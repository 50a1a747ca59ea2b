/*
 * Routes Xlib's I/O error on a lost display to the handler last given, passing the display's name,
 * or an empty string when Xlib gives no display.
 */
#include "platform/backend/x11_connection_loss.h"

#include <X11/Xlib.h>

namespace {

X11LossHandler lossHandler = nullptr;

int OnIoError(Display* display)
{
    // With no handler registered, the loss goes unreported.
    if (lossHandler)
        lossHandler(display ? DisplayString(display) : "");
    return 0;
}

} // namespace

void WhenX11ConnectionLost(X11LossHandler handler)
{
    lossHandler = handler;
    XSetIOErrorHandler(OnIoError);
}
