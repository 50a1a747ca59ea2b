// Device paths: the program names its files as on the handheld
// ("\My Documents\Data\floor.raw"); here they live under a device root
// directory, so "\A\B\c" is <root>/A/B/c.
#pragma once

#include <string>
#include <vector>

// Set by the entry point from --root; until then the default below.
void SetDeviceRoot(const std::string& root);
const std::string& DeviceRoot();

// Host path of a device path under the current root.
std::string HostPathFor(const std::string& devicePath);

// Where the default data set may sit, found from the running executable
// (/proc/self/exe), so an installed tree can be moved and no build path is
// compiled in: first the installed place (<prefix>/share/velmora beside
// <prefix>/bin), then the build tree's (<build>/data beside <build>/src).
// Empty when the executable cannot be located.
std::vector<std::string> DefaultDeviceRootCandidates();

// The first candidate that holds "My Documents/Data", or the first
// candidate when none does (so a message can name where it looked); "."
// when there is no candidate at all. The default device root.
std::string DefaultDeviceRoot();

// The window's icon, made by the build from the program's own picture.
inline constexpr const char* kWindowIconFile = "velmora-icon.bmp";

// The program's own file `name` (its window icon) beside the default data
// set, in the first candidate that holds it; empty when none does. Not
// under --root: a data root of the user's choosing holds the handheld's
// files only.
std::string ProgramFilePath(const std::string& name);
