// The process's standard streams as the entry points need them.
#pragma once

#include <string>

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so no file
// the run opens later can take one of them (and receive what is meant for
// stdout). Called first thing in main; `program` prefixes the message when
// even that fails.
void KeepStandardDescriptorsOpen(const char* program);
// Whether the descriptor (0 to 2) was closed when the above ran.
bool StandardDescriptorWasClosed(int descriptor);

// Flushes stdout; when anything written to it was lost, says so on stderr
// ("<program>: cannot write to standard output: <reason>") and returns false.
bool StdoutDelivered(const char* program);
// Writes text to stdout and delivers it as above; a write that fails part
// way is reported with its own reason (a full disk, not just "I/O error").
bool WriteStdout(const char* program, const std::string& text);
