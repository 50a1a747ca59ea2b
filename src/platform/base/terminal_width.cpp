/*
 * Asks the terminal driver for the window size; any ioctl failure gives 0.
 */
#include "platform/base/terminal_width.h"

#include <sys/ioctl.h>

size_t TerminalColumns(int fd)
{
    winsize size{};
    return ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}
