// The exit latch: the one place that decides the run should stop. Whatever
// wants the run to end pushes into it; the exit key reads it. Once set it
// stays set until the next PlatformStartup.
//
// Pushed by: the backend (Escape, the window closed), the signal handlers
// below (SIGINT, SIGTERM), frame output (--exit-after reached, stdout
// closed), recording (a broken output). Read by: the key-state query, the
// backends' sleep, and blocking waits that must give up on an exit.
#pragma once

void RequestExit();
// As if `signal` had arrived: SIGINT and SIGTERM from the handlers; SIGPIPE
// when stdout was found closed.
void RequestExitBySignal(int signal);

bool ExitRequested();
// The signal that asked for the exit (SIGINT, SIGTERM, SIGPIPE), or 0. Lets
// the entry point tell an interrupted run from a finished one; safe to read
// after PlatformShutdown.
int ExitSignal();

// Called by PlatformStartup: the latch opens again.
void ResetExitLatch();

// Called by PlatformStartup and PlatformShutdown. While installed, SIGINT and
// SIGTERM push into the latch (a second one, not heeded, ends the process
// the default way) and SIGPIPE is ignored, so a closed stdout or a dead
// encoder shows up as a failed write that can be reported. Restoring puts
// back whatever handlers were there before.
void InstallExitSignals();
void RestoreExitSignals();
