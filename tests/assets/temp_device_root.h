// A scratch device root for loader tests: "\My Documents\Data\x" lands in a
// fresh temporary directory, removed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/handheld/device_files.h"

// Fixture that points DeviceRoot at a fresh mkdtemp directory holding My Documents/Data, and
// restores the previous root in TearDown.
class TempDeviceRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before SetDeviceRoot so that TearDown can put back whatever root was active.
        savedRoot_ = DeviceRoot();
        char pattern[] = "/tmp/velmora-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "My Documents" / "Data");
        SetDeviceRoot(root_.string());
    }
    void TearDown() override
    {
        SetDeviceRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }

    // Host path of a file in the data folder.
    std::filesystem::path DataPath(const std::string& name) const { return root_ / "My Documents" / "Data" / name; }
    // Backslash-separated, as the device sees it; DataPath gives the host file it maps to.
    static std::string DevicePath(const std::string& name) { return "\\My Documents\\Data\\" + name; }

    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(DataPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root_;

private:
    std::string savedRoot_;
};

// Low byte first: 0x1234 at offset 0 gives the bytes 0x34 then 0x12. offset + 1 must lie inside
// the vector.
inline void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
