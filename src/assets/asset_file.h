// Reading the demo's data files by device path, and the one-line warning a
// loader prints when a file is missing, unreadable, short or malformed. The
// demo never stops over a data file: the loader zero-fills what is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AssetBytes {
    std::vector<uint8_t> bytes;  // at most the requested count, read from the start
    std::string error;           // why the file could not be opened or read; empty if it could
};

// Reads up to maxBytes of the file at devicePath (mapped through the device root).
AssetBytes ReadAssetFile(const std::string& devicePath, size_t maxBytes);

// What went wrong loading a file whose format needs `expected` bytes, and what
// the loader does about it; empty when the read was whole.
std::string DescribeLoadProblem(const AssetBytes& read, size_t expected);

// Prints one warning line to stderr naming the device path, its host path and
// the reason.
void WarnAsset(const std::string& devicePath, const std::string& reason);
