#include "platform/base/exit_latch.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t exitSignal = 0;
bool exitRequested = false;
bool handlersInstalled = false;
struct sigaction previousInt;
struct sigaction previousTerm;
struct sigaction previousPipe;

void OnExitSignal(int signal)
{
    // A second signal means the first was not heeded: end the process the
    // default way rather than leave the user stuck.
    if (exitSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    exitSignal = signal;
}

} // namespace

void RequestExit() { exitRequested = true; }

void RequestExitBySignal(int signal)
{
    if (exitSignal == 0)
        exitSignal = signal;
}

bool ExitRequested() { return exitSignal != 0 || exitRequested; }

int ExitSignal() { return exitSignal; }

void ResetExitLatch()
{
    exitSignal = 0;
    exitRequested = false;
}

void InstallExitSignals()
{
    if (handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
    handlersInstalled = true;
}

void RestoreExitSignals()
{
    if (!handlersInstalled)
        return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    handlersInstalled = false;
}
