// Window and shell services of the handheld, mapped onto the active
// backend's window (headless: onto nothing). The program makes these calls at start-up and
// shutdown only; calls without a counterpart here are accepted and ignored.
#pragma once

struct ShellWindow;
using WindowHandle = ShellWindow*;

struct WindowClass {
    unsigned style = 0;
    void* instance = nullptr;
    void* background = nullptr;
    const char* className = nullptr;
};

// Flag words of the shell's full-screen switch.
constexpr unsigned kShellShowTaskBar = 1;
constexpr unsigned kShellHideTaskBar = 2;
constexpr unsigned kShellShowInputPanel = 4;
constexpr unsigned kShellHideInputPanel = 8;
constexpr unsigned kShellShowStartIcon = 16;
constexpr unsigned kShellHideStartIcon = 32;

// Show modes.
constexpr int kShowHide = 0;
constexpr int kShowNormal = 1;
constexpr int kShowShow = 5;

// Called by RegisterWindowClass. Remembers the class name; returns true.
bool ShellRegisterClass(const WindowClass& windowClass);
// Stock object 0 is the white brush; any index gives a non-null token.
void* ShellStockObject(int index);
// Called once by AppMain. Returns the main window (the backend's window,
// opened by PlatformStartup and still hidden; headless a stand-in). Null only when the
// class was never registered.
WindowHandle ShellCreateWindow(unsigned exStyle, const char* className, const char* title,
                               unsigned style, int x, int y, int width, int height,
                               WindowHandle parent, void* menu, void* instance, void* data);
// The task bar: className "HHTaskBar" gives a stand-in handle whose show
// calls do nothing; any other class gives the main window if it matches, else null.
WindowHandle ShellFindWindow(const char* className, const char* title);
// Main window: show mode 0 hides it, any other shows it. Null is ignored.
void ShellShowWindow(WindowHandle window, int showMode);
// Not a handheld call: the main window's title from now on (a desktop
// window's; nothing else shows one).
void PlatformWindowTitle(const char* title);
// Not a handheld call: a short line over the picture that fades within
// two seconds (a pause, a seek, a saved picture), drawn by the backend over
// what it shows and never into the surface or any output.
void PlatformScreenNotice(const char* text);
// Not a handheld call: whether the run is paused, for a backend that keeps
// a sign up while it is (the page).
void PlatformPausedSign(bool paused);
// Main window: presents the surface once. Null is ignored.
void ShellUpdateWindow(WindowHandle window);
// The full-screen switch: kShellHideTaskBar turns full screen on (the
// backend ignores it when the run asked for a window), kShellShowTaskBar
// turns it off.
void ShellFullScreen(WindowHandle window, unsigned flags);
