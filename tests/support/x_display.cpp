/*
 * Starts a virtual X server as a child process, optionally with a window manager, and drives it
 * through shell commands run with DISPLAY set to it. Screenshots come back as xwd dumps and are
 * unpacked into three bytes of RGB per pixel. The destructor stops the manager, then the server.
 */
#include "support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/binary_runner.h"

namespace {

// index counts 32-bit header words, not bytes; e.g. index 4 starts at byte 16, read most
// significant byte first.
uint32_t Field(const std::string& bytes, size_t index)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Where a mask's bits sit, to take one channel out of a pixel.
int Shift(uint32_t mask)
{
    // Counts trailing zero bits; e.g. mask 0xFF00 gives 8, and a zero mask gives 0.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

void Stop(pid_t& pid)
{
    // A pid of 0 or less means nothing to stop: fork failed or the child was already reaped.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // It polls up to 200 times at 10 ms, about two seconds, for a clean exit before SIGKILL.
    for (int i = 0; i < 200; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // The blocking wait reaps the killed child so no zombie is left.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& display, int keepFd)
{
    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 if fork failed; only the child runs the code below.
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // The child closes inherited descriptors 3 to 1023 except keepFd, so it holds only the pipe
    // end it must write to.
    for (int fd = 3; fd < 1024; fd++)
        if (fd != keepFd)
            close(fd);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // This is reached only when exec fails. _exit skips the parent's atexit handlers and its
    // copied stdio buffers.
    _exit(127);
}

} // namespace

uint32_t Screen::At(int x, int y) const
{
    // Pixels are packed three bytes each, row after row; e.g. width 4 and (1,2) give index
    // (2*4+1)*3 = 27.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
}

Screen ParseXwd(const std::string& bytes)
{
    Screen screen;
    // A dump under 100 bytes, or with word 1 other than 7, yields a default Screen.
    if (bytes.size() < 100 || Field(bytes, 1) != 7)
        return screen;
    const uint32_t headerSize = Field(bytes, 0);
    const int width = static_cast<int>(Field(bytes, 4));
    const int height = static_cast<int>(Field(bytes, 5));
    // When word 7 is zero, pixel bytes are assembled low byte first.
    const bool lsbFirst = Field(bytes, 7) == 0;
    const uint32_t bitsPerPixel = Field(bytes, 11);
    const uint32_t bytesPerLine = Field(bytes, 12);
    const uint32_t masks[3] = {Field(bytes, 14), Field(bytes, 15), Field(bytes, 16)};
    const uint32_t colours = Field(bytes, 19);
    // Pixel data starts after the header and a colour map of 12 bytes per entry; e.g. header 100
    // with 256 colours puts it at byte 3172.
    const size_t pixels = headerSize + size_t{colours} * 12;
    // Only 3- or 4-byte pixels are handled, and the dump must hold every line at its stated
    // stride.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || bytes.size() < pixels + size_t{bytesPerLine} * height)
        return screen;
    screen.width = width;
    screen.height = height;
    screen.rgb.resize(static_cast<size_t>(width) * height * 3);
    const int pixelBytes = static_cast<int>(bitsPerPixel / 8);
    for (int y = 0; y < height; y++) {
        const auto* line = reinterpret_cast<const unsigned char*>(bytes.data()) + pixels + size_t{bytesPerLine} * y;
        for (int x = 0; x < width; x++) {
            const unsigned char* p = line + x * pixelBytes;
            uint32_t value = 0;
            for (int b = 0; b < pixelBytes; b++)
                value |= uint32_t{p[b]} << (lsbFirst ? 8 * b : 8 * (pixelBytes - 1 - b));
            for (int c = 0; c < 3; c++)
                screen.rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>((value & masks[c]) >> Shift(masks[c]));
        }
    }
    return screen;
}

XDisplay::XDisplay(int width, int height, Manager manager)
{
    int ready[2];
    if (pipe(ready) != 0) {
        problem_ = "no pipe";
        return;
    }
    // Xvfb picks a free display number and writes it to the pipe once it
    // accepts connections.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
                    "", ready[1]);
    // The parent drops its write end so that read sees end of file if Xvfb exits without writing a
    // number.
    close(ready[1]);
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    // Each poll waits up to 10 s for the next byte. The number ends at a newline, end of file, an
    // error or a timeout.
    while (poll(&wait, 1, 10000) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    name_ = ":" + number;
    if (manager == Manager::kOpenbox) {
        // openbox reaches the new server through DISPLAY; -1 keeps no extra descriptor open in it.
        manager_ = Spawn({"openbox", "--sm-disable"}, name_, -1);
        // The window manager announces itself on the root window.
        const bool up = WaitFor([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                                10);
        if (!up) {
            problem_ = "openbox did not start";
            return;
        }
    }
    // This is set only after every step succeeded; each early return leaves it unset with problem_
    // explaining why.
    ok_ = true;
}

XDisplay::~XDisplay() { Stop(); }

// Each Stop marks its pid -1, so a second call, as from the destructor after an explicit Stop,
// does nothing.
void XDisplay::Stop()
{
    ::Stop(manager_);
    ::Stop(server_);
}

std::string XDisplay::Run(const std::string& command, int* status) const
{
    // stderr is discarded, so only stdout comes back. The command goes through the shell, so
    // callers must quote its arguments themselves.
    const std::string full = "DISPLAY=" + name_ + " " + command + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int raw = pclose(pipe);
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// A failed xwd yields empty output, which ParseXwd turns into a default Screen.
Screen XDisplay::Shot() const { return ParseXwd(Run("xwd -root -silent")); }

void XDisplay::Key(const std::string& keys) const { Run("xdotool key " + keys); }

unsigned long XDisplay::WaitForWindow(double seconds) const
{
    unsigned long id = 0;
    WaitFor(
        [&] {
            // strtoul reads the first window id printed and gives 0 when nothing matched, which
            // keeps WaitFor trying.
            id = std::strtoul(Run("xdotool search --onlyvisible --name '^velmora( - .*)?$'").c_str(), nullptr, 10);
            return id != 0;
        },
        seconds);
    // This is still 0 when no matching window showed up.
    return id;
}
