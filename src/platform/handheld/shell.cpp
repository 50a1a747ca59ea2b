/*
 * Stands in for the window and shell calls with a few static tokens. The one remembered class name
 * decides which lookups yield the main window, and only calls naming that window reach the
 * backend. Every call is logged, with null text printed as "(null)" and handles printed by their
 * role.
 */
#include "platform/handheld/shell.h"

#include <cstring>
#include <string>

#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/gx.h"

// A handle is a pointer to one of the static instances below; role is the text the log prints for
// it.
struct ShellWindow {
    const char* role;
};

namespace {

ShellWindow mainWindow = {"main window"};
ShellWindow taskBar = {"task bar"};
ShellWindow whiteBrush = {"white brush"};
ShellWindow otherStockObject = {"stock object"};
// Empty until ShellRegisterClass runs, and while empty no class name matches. A later registration
// replaces the earlier one.
std::string registeredClass;

constexpr const char* kTaskBarClass = "HHTaskBar";

const char* Role(WindowHandle window) { return window ? window->role : "null"; }

const char* Text(const char* text) { return text ? text : "(null)"; }

} // namespace

bool ShellRegisterClass(const WindowClass& windowClass)
{
    registeredClass = Text(windowClass.className);
    PlatformLog("ShellRegisterClass(style %u, class \"%s\") = true", windowClass.style, registeredClass.c_str());
    return true;
}

void* ShellStockObject(int index)
{
    // Every index other than 0 shares one token, so distinct indexes are not told apart.
    void* object = index == 0 ? &whiteBrush : &otherStockObject;
    PlatformLog("ShellStockObject(%d) = %s", index, static_cast<ShellWindow*>(object)->role);
    return object;
}

WindowHandle ShellCreateWindow(unsigned exStyle, const char* className, const char* title, unsigned style, int x,
                               int y, int width, int height, WindowHandle parent, void* menu, void* instance,
                               void* data)
{
    (void)menu;
    (void)instance;
    (void)data;
    // Position, size, parent and styles are only logged. Each call naming the registered class
    // returns the same main-window token.
    bool known = className && !registeredClass.empty() && registeredClass == className;
    WindowHandle window = known ? &mainWindow : nullptr;
    PlatformLog("ShellCreateWindow(ex 0x%x, \"%s\", \"%s\", 0x%x, %d, %d, %d x %d, parent %s) = %s", exStyle,
                Text(className), Text(title), style, x, y, width, height, Role(parent), Role(window));
    return window;
}

WindowHandle ShellFindWindow(const char* className, const char* title)
{
    WindowHandle window = nullptr;
    // The task bar is tested first, so a class registered as "HHTaskBar" is still found as the
    // task bar.
    if (className && std::strcmp(className, kTaskBarClass) == 0)
        window = &taskBar;
    else if (className && !registeredClass.empty() && registeredClass == className)
        window = &mainWindow;
    PlatformLog("ShellFindWindow(\"%s\", \"%s\") = %s", Text(className), Text(title), Role(window));
    return window;
}

void ShellShowWindow(WindowHandle window, int showMode)
{
    PlatformLog("ShellShowWindow(%s, %d)", Role(window), showMode);
    if (window == &mainWindow)
        ActiveBackend().ShowWindow(showMode != kShowHide);
}

void PlatformWindowTitle(const char* title)
{
    PlatformLog("PlatformWindowTitle(\"%s\")", Text(title));
    // A null title is logged but not passed on, so the backend keeps its previous title.
    if (title)
        ActiveBackend().SetTitle(title);
}

void PlatformScreenNotice(const char* text)
{
    PlatformLog("PlatformScreenNotice(\"%s\")", Text(text));
    if (text)
        ActiveBackend().ShowNotice(text);
}

void PlatformPausedSign(bool paused)
{
    PlatformLog("PlatformPausedSign(%d)", paused ? 1 : 0);
    ActiveBackend().ShowPaused(paused);
}

void ShellUpdateWindow(WindowHandle window)
{
    PlatformLog("ShellUpdateWindow(%s)", Role(window));
    // Presents the surface as it stands, without forgetting a shown picture as GXEndDraw does.
    if (window == &mainWindow)
        ActiveBackend().Present(DisplaySurface());
}

void ShellFullScreen(WindowHandle window, unsigned flags)
{
    PlatformLog("ShellFullScreen(%s, %u)", Role(window), flags);
    if (window != &mainWindow)
        return;
    // Hide is tested first, so a word carrying both task-bar flags turns full screen on. Flags
    // carrying neither change nothing.
    if (flags & kShellHideTaskBar)
        ActiveBackend().SetFullScreen(true);
    else if (flags & kShellShowTaskBar)
        ActiveBackend().SetFullScreen(false);
}
