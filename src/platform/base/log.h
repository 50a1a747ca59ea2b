// Messages of the platform layer on stderr, each line "velmora: <message>".
// Three levels: warnings always; with --verbose, facts a user can act on
// (display, drivers, audio device, rates, timing); with --trace, also one
// line per platform call the program makes.
#pragma once

// Always: warnings and failures the user should see.
void PlatformWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// With --verbose or --trace: what the layer chose and measured.
void PlatformInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// With --trace only: one line per platform call.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by PlatformStartup from the run's options; off otherwise. Tracing
// implies verbose.
void SetPlatformVerbose(bool verbose);
void SetPlatformTrace(bool trace);
bool PlatformVerbose();
bool PlatformTracing();
