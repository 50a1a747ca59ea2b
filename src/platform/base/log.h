// Messages of the platform layer on stderr, each line "velmora: <message>".
#pragma once

// Called by the layer's own files. Only when the run is verbose (--verbose):
// one line per platform call the program makes.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Always: warnings and failures the user should see.
void PlatformWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by PlatformStartup from the run's options; off otherwise.
void SetPlatformVerbose(bool verbose);
bool PlatformVerbose();
