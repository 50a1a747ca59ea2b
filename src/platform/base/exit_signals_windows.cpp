#include "platform/base/exit_signals.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/base/exit_latch.h"

namespace {

// What Windows delivers as signals: Ctrl-C and Ctrl-Break at the console
// (the C library turns them into SIGINT and SIGBREAK) and raise().
constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGBREAK, 0};
constexpr int kExitSignalCount = sizeof kExitSignals / sizeof kExitSignals[0] - 1;

bool handlersInstalled = false;
void (*previous[kExitSignalCount])(int);

void OnExitSignal(int signal)
{
    // The C library puts the default back before each call: a second Ctrl-C
    // must reach the latch too.
    std::signal(signal, OnExitSignal);
    ExitSignalArrived(signal);
}

} // namespace

void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

const char* SignalName(int signal)
{
    static constexpr struct {
        int number;
        const char* name;
    } kNames[] = {
        {SIGINT, "SIGINT"},   {SIGILL, "SIGILL"},     {SIGFPE, "SIGFPE"},   {SIGSEGV, "SIGSEGV"},
        {SIGTERM, "SIGTERM"}, {SIGBREAK, "SIGBREAK"}, {SIGABRT, "SIGABRT"}, {SIGPIPE, "SIGPIPE"},
    };
    for (const auto& entry : kNames)
        if (entry.number == signal)
            return entry.name;
    return "a signal";
}

const int* ExitSignals() { return kExitSignals; }

void InstallExitSignals()
{
    if (handlersInstalled)
        return;
    for (int i = 0; i < kExitSignalCount; i++)
        previous[i] = std::signal(kExitSignals[i], OnExitSignal);
    handlersInstalled = true;
}

void RestoreExitSignals()
{
    if (!handlersInstalled)
        return;
    for (int i = 0; i < kExitSignalCount; i++)
        std::signal(kExitSignals[i], previous[i] == SIG_ERR ? SIG_DFL : previous[i]);
    handlersInstalled = false;
}
