/*
 * Reads a console's visible window width for a C descriptor; 0 when it is no console.
 */
#include "platform/base/terminal_width.h"

#include <io.h>
#include <windows.h>

size_t TerminalColumns(int fd)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (!GetConsoleScreenBufferInfo(console, &info))
        return 0;
    // Right and Left are both inclusive, hence the + 1.
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}
