// Reading the demo's data files by device path, and the one-line warning a
// loader prints when a file is missing, unreadable, short, too long or
// malformed. The demo never stops over a data file: the loader zero-fills
// what is missing.
#pragma once

#include <cstddef>
#include <string>

#include "platform/media/regular_file.h"

// Reads up to maxBytes of the file at devicePath (mapped through the device
// root). Only regular files are read.
FileBytes ReadAssetFile(const std::string& devicePath, size_t maxBytes);

// Whether bytes after a format's end are part of the format (a TGA file may
// carry more after its pixels) or a sign of the wrong file.
enum class TrailingBytes { kAllowed, kReported };

// What went wrong loading a file whose format needs `expected` bytes, and what
// the loader does about it; empty when the read was whole.
std::string DescribeLoadProblem(const FileBytes& read, size_t expected, TrailingBytes trailing);

// Prints one warning line to stderr naming the device path, its host path and
// the reason.
void WarnAsset(const std::string& devicePath, const std::string& reason);
