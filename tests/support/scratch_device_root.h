// A device root for a test: "\My Documents\Data\x" lands in a fresh scratch
// directory, and the previous root comes back on destruction. Usable on its
// own or as a base of a fixture, one that starts the platform layer included:
// the device root does not depend on start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

class ScratchDeviceRoot {
public:
    ScratchDeviceRoot();
    ~ScratchDeviceRoot();
    ScratchDeviceRoot(const ScratchDeviceRoot&) = delete;
    ScratchDeviceRoot& operator=(const ScratchDeviceRoot&) = delete;

    // The root; "My Documents/Data" exists in it and is empty at first.
    const std::filesystem::path& path() const { return dir_.path(); }
    // Host path of a file in the data folder.
    std::filesystem::path DataPath(const std::string& name) const;
    // "\My Documents\Data\<name>", as the program names it.
    static std::string DevicePath(const std::string& name);
    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    ScratchDir dir_{"device"};
    std::string previousRoot_;
};
