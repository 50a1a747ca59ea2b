#include "platform/handheld/device_files.h"

#ifndef VELMORA_DEFAULT_ROOT
#define VELMORA_DEFAULT_ROOT "."
#endif

namespace {
std::string& Root()
{
    static std::string root = VELMORA_DEFAULT_ROOT;
    return root;
}
} // namespace

void SetDeviceRoot(const std::string& root) { Root() = root; }

const std::string& DeviceRoot() { return Root(); }

std::string HostPathFor(const std::string& devicePath)
{
    std::string path = Root();
    for (char c : devicePath)
        path += (c == '\\') ? '/' : c;
    return path;
}
