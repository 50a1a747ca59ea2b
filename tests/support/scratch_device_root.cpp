/*
 * Points the device root at a fresh scratch directory for the object's lifetime. The old root is
 * saved in the initializer list and restored by the destructor, so nested instances unwind in
 * reverse order.
 */
#include "support/scratch_device_root.h"

#include "platform/handheld/device_files.h"

ScratchDeviceRoot::ScratchDeviceRoot() : previousRoot_(DeviceRoot())
{
    // The data folder is made before the root switches, so device paths into it resolve as soon as
    // the constructor returns.
    std::filesystem::create_directories(path() / "My Documents" / "Data");
    SetDeviceRoot(path().string());
}

ScratchDeviceRoot::~ScratchDeviceRoot() { SetDeviceRoot(previousRoot_); }

std::filesystem::path ScratchDeviceRoot::DataPath(const std::string& name) const
{
    return path() / "My Documents" / "Data" / name;
}

std::string ScratchDeviceRoot::DevicePath(const std::string& name) { return "\\My Documents\\Data\\" + name; }

void ScratchDeviceRoot::WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    WriteBytes(DataPath(name), bytes);
}
