// The system's side of the exit latch: which signals end a run, their names,
// their handlers (InstallExitSignals in exit_latch.h), and ending the process
// the signal's default way. POSIX signals, or Windows' few and its console.
#pragma once

// Called by the handlers, on any thread: the latch decides.
void ExitSignalArrived(int signal);

// Ends the process as the signal would by default.
void EndBySignal(int signal);
