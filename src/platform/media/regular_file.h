// Reading the demo's data files. Only regular files are read: a FIFO in a
// file's place would block the start-up forever and a device could be
// endless, so both are refused like a missing file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileBytes {
    std::vector<uint8_t> bytes;  // at most the requested count, from the start
    uint64_t fileSize = 0;       // the whole file's size
    std::string error;           // why it could not be opened or read; empty if it could
};

// Reads up to maxBytes of the file at hostPath.
FileBytes ReadRegularFile(const std::string& hostPath, size_t maxBytes);
