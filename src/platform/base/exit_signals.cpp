#include "platform/base/exit_signals.h"

#include <signal.h>

#include <csignal>

#include "platform/base/exit_latch.h"

namespace {

// Every catchable signal whose default action ends the process and that is
// sent, not caused by a fault of our own (SIGSEGV and the like stay as they
// are). SIGXFSZ caught makes an oversized write fail with EFBIG instead.
constexpr int kExitSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGXCPU,
                                SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGXFSZ, SIGSTKFLT, 0};
constexpr int kExitSignalCount = sizeof kExitSignals / sizeof kExitSignals[0] - 1;

bool handlersInstalled = false;
struct sigaction previous[kExitSignalCount];
struct sigaction previousPipe;

void OnExitSignal(int signal) { ExitSignalArrived(signal); }

} // namespace

void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

const char* SignalName(int signal)
{
    // Our own table: the C library's abbreviations are a glibc extension.
    static constexpr struct {
        int number;
        const char* name;
    } kNames[] = {
        {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"},   {SIGILL, "SIGILL"},
        {SIGTRAP, "SIGTRAP"},     {SIGABRT, "SIGABRT"},     {SIGBUS, "SIGBUS"},     {SIGFPE, "SIGFPE"},
        {SIGKILL, "SIGKILL"},     {SIGUSR1, "SIGUSR1"},     {SIGSEGV, "SIGSEGV"},   {SIGUSR2, "SIGUSR2"},
        {SIGPIPE, "SIGPIPE"},     {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"},   {SIGSTKFLT, "SIGSTKFLT"},
        {SIGCHLD, "SIGCHLD"},     {SIGCONT, "SIGCONT"},     {SIGSTOP, "SIGSTOP"},   {SIGTSTP, "SIGTSTP"},
        {SIGTTIN, "SIGTTIN"},     {SIGTTOU, "SIGTTOU"},     {SIGURG, "SIGURG"},     {SIGXCPU, "SIGXCPU"},
        {SIGXFSZ, "SIGXFSZ"},     {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},   {SIGWINCH, "SIGWINCH"},
        {SIGIO, "SIGIO"},         {SIGPWR, "SIGPWR"},       {SIGSYS, "SIGSYS"},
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
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kExitSignalCount; i++) {
        const int signal = kExitSignals[i];
        sigaction(signal, nullptr, &previous[i]);
        // What we were told to ignore (nohup, a background job's SIGQUIT)
        // stays ignored; SIGINT and SIGTERM always end a run.
        if (previous[i].sa_handler != SIG_IGN || signal == SIGINT || signal == SIGTERM)
            sigaction(signal, &action, nullptr);
    }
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
    for (int i = 0; i < kExitSignalCount; i++)
        sigaction(kExitSignals[i], &previous[i], nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    handlersInstalled = false;
}
