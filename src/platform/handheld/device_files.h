// Device paths: the program names its files as on the handheld
// ("\My Documents\Data\floor.raw"); here they live under a device root
// directory, so "\A\B\c" is <root>/A/B/c.
#pragma once

#include <string>

// Set by the entry point from --root, or left at the build's data directory.
void SetDeviceRoot(const std::string& root);
const std::string& DeviceRoot();

// Host path of a device path under the current root.
std::string HostPathFor(const std::string& devicePath);
