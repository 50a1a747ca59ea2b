// The exit latch: the one place that decides the run should stop. Whatever
// wants the run to end pushes into it; the exit key reads it. Once set it
// stays set until the next PlatformStartup.
//
// Pushed by: the backend (Q, Escape, the window closed), the signal handlers
// below (SIGINT, SIGTERM, SIGHUP and every other catchable signal whose
// default is to end the process), frame output (--exit-after reached, stdout
// closed), recording (a broken output). Read by: the key-state query, the
// backends' sleep, and blocking waits that must give up on an exit.
#pragma once

#include <csignal>

// Windows has no SIGPIPE; a closed stdout still ends a run by that name.
#ifndef SIGPIPE
#define SIGPIPE 13
#endif

void RequestExit();
// As if `signal` had arrived: a terminating signal from the handlers;
// SIGPIPE when stdout was found closed.
void RequestExitBySignal(int signal);

bool ExitRequested();
// The signal that asked for the exit (SIGINT, SIGTERM, SIGHUP, ..., SIGPIPE),
// or 0. Lets the entry point tell an interrupted run from a finished one;
// safe to read after PlatformShutdown.
int ExitSignal();

// "SIGINT", "SIGHUP", ... for a signal number.
const char* SignalName(int signal);

// Called by PlatformStartup: the latch opens again.
void ResetExitLatch();

// Called by PlatformStartup and PlatformShutdown. While installed, every
// terminating signal (see ExitSignals) not ignored when they are installed
// (SIGINT and SIGTERM always) pushes into the latch; a second one,
// not heeded, ends the process the default way, though not while temporary
// files are held (below). SIGPIPE is ignored, so a closed stdout or a dead
// encoder shows up as a failed write that can be reported. Restoring puts
// back whatever handlers were there before.
void InstallExitSignals();
void RestoreExitSignals();

// The signals the handlers catch, ending with 0.
const int* ExitSignals();

// While temporary files exist, a second signal must not end the process
// before they are removed: it waits until the last hold is released, then
// ends the process the default way. Holds nest.
void HoldExitSignals();
void ReleaseExitSignals();

class ExitSignalHold {
public:
    ExitSignalHold() { HoldExitSignals(); }
    ~ExitSignalHold() { ReleaseExitSignals(); }
    ExitSignalHold(const ExitSignalHold&) = delete;
    ExitSignalHold& operator=(const ExitSignalHold&) = delete;
};
