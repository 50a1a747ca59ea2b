/*
 * Runs the demo inside the handheld shell layer: it attaches the frame buffer, opens the display
 * and input, registers and creates an upright full-screen window, and hides the task bar. Then it
 * blocks in RunDemo. Afterwards it gives the shell back and closes input and display, in the
 * reverse order of opening.
 */
#include "app/app.h"

#include <algorithm>

#include "platform/handheld/gx.h"
#include "platform/handheld/shell.h"
#include "render/render_buffers.h"
#include "state/render_state.h"

namespace {

constexpr unsigned kClassStyle = 3;             // redraw on width and height changes
constexpr unsigned kTopmost = 8;                // extended window style
constexpr unsigned kVisible = 0x10000000;
constexpr int kWindowWidth = 240;               // the handheld's upright screen
constexpr int kWindowHeight = 320;
constexpr unsigned kHideShell = kShellHideTaskBar | kShellHideInputPanel | kShellHideStartIcon;  // 42
constexpr unsigned kShowShell = kShellShowTaskBar | kShellShowInputPanel | kShellShowStartIcon;  // 21

} // namespace

void RegisterWindowClass(void* instance, const char* className)
{
    WindowClass windowClass;
    windowClass.style = kClassStyle;
    windowClass.instance = instance;
    windowClass.background = ShellStockObject(0);
    windowClass.className = className;
    ShellRegisterClass(windowClass);
}

int AppMain(void* instance, void* previousInstance, const char* commandLine, int showMode,
            const FrameWatcher& watcher, const PlayPlan& plan)
{
    (void)previousInstance;
    (void)commandLine;

    // Attached first, so that the buffer is in place before RunDemo draws anything.
    AttachRenderBuffers(RenderBuffers::kFrame);

    GXOpenDisplay(nullptr, kGXFullScreen);
    GXOpenInput();
    RegisterWindowClass(instance, "velmora");
    WindowHandle window = ShellCreateWindow(kTopmost, "velmora", "velmora", kVisible, 0, 0, kWindowWidth,
                                            kWindowHeight, nullptr, nullptr, instance, nullptr);
    // The task bar is looked up before it is hidden, so the same handle can show it again once the
    // demo ends.
    WindowHandle taskBar = ShellFindWindow("HHTaskBar", nullptr);
    ShellFullScreen(window, kHideShell);
    ShellShowWindow(taskBar, kShowHide);
    ShellShowWindow(window, showMode);
    ShellUpdateWindow(window);

    // Returns only when the demo has ended, whether it finished or was quit; every step after it
    // undoes a step above.
    RunDemo(watcher, plan);

    // kShowShell holds the show counterparts of kHideShell's flags, so this undoes the full-screen
    // call made before the run.
    ShellFullScreen(window, kShowShell);
    ShellShowWindow(taskBar, kShowShow);
    GXCloseInput();
    GXCloseDisplay();
    return 0;
}
