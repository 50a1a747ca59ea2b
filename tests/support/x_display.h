// Test support: a real X server for the window tests. Xvfb on a free
// display number of its own choosing (so tests may run side by side), with
// or without a window manager (openbox); screenshots of the whole screen
// through xwd; real input through xdotool.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 8-bit RGB triples, row by row

    // 0xRRGGBB of one pixel.
    uint32_t At(int x, int y) const;
};

class XDisplay {
public:
    enum class Manager { kNone, kOpenbox };

    XDisplay(int width, int height, Manager manager);
    ~XDisplay();  // stops the server and the window manager
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // False (and why) when Xvfb or the window manager could not be started.
    bool ok() const { return ok_; }
    const std::string& problem() const { return problem_; }
    // ":N".
    const std::string& name() const { return name_; }
    // "DISPLAY=:N", for the programs the test starts.
    std::string Environment() const { return "DISPLAY=" + name_; }
    // The system's GL stack keeps memory of its own to the end, which the
    // leak checker of a sanitized build would report as the program's; leaks
    // of our own code are checked by the runs without a display.
    static constexpr const char* kNoLeakCheck = "LSAN_OPTIONS=detect_leaks=0";

    // The whole screen as it is now; empty on failure.
    Screen Shot() const;
    // Runs a command (xdotool, xwininfo, ...) on this display; its stdout.
    std::string Run(const std::string& command, int* status = nullptr) const;
    // Sends one key press and release (xdotool key names: space, f, F11,
    // alt+Return, ...) to whatever has the focus.
    void Key(const std::string& keys) const;
    // The id of the first mapped window named "velmora" (or "velmora - <part>"), waiting up to
    // `seconds`; 0 when none.
    unsigned long WaitForWindow(double seconds) const;
    // Ends the window manager and the server now, as a crash or a logout
    // would under a running program.
    void Stop();

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    bool ok_ = false;
    std::string problem_;
    std::string name_;
};

// An X dump (xwd's format, 24 or 32 bits a pixel, either byte order) as RGB.
Screen ParseXwd(const std::string& bytes);
