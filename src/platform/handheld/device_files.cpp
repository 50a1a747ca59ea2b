/*
 * Maps the handheld's backslash device paths onto a host directory, and picks that directory's
 * default from where the running executable sits.
 */
#include "platform/handheld/device_files.h"
#include "platform/base/host_files.h"
#include "platform/base/program_location.h"

#include <filesystem>
#include <system_error>

// Both relative to the executable's directory; the build sets them from the
// install layout and from where the data set is generated.
#ifndef VELMORA_INSTALLED_ROOT
#define VELMORA_INSTALLED_ROOT "../share/velmora"
#endif
#ifndef VELMORA_BUILD_TREE_ROOT
#define VELMORA_BUILD_TREE_ROOT "../data"
#endif

namespace fs = std::filesystem;

namespace {

std::string& Root()
{
    // Computed on first use. SetDeviceRoot also goes through here, so the default is probed once
    // before being overwritten.
    static std::string root = DefaultDeviceRoot();
    return root;
}

} // namespace

void SetDeviceRoot(const std::string& root) { Root() = root; }

const std::string& DeviceRoot() { return Root(); }

std::string HostPathFor(const std::string& devicePath)
{
    // Plain concatenation: the device path's leading backslash becomes the separator. For example,
    // "\A\b" under root "r" gives "r/A/b", while a path without a leading backslash runs straight
    // onto the root's name.
    std::string path = Root();
    for (char c : devicePath)
        path += (c == '\\') ? '/' : c;
    return path;
}

std::vector<std::string> DefaultDeviceRootCandidates()
{
    const fs::path directory = ProgramDirectory();
    // No known executable directory means no candidates, which DefaultDeviceRoot turns into ".".
    if (directory.empty())
        return {};
    return {HostName((directory / VELMORA_INSTALLED_ROOT).lexically_normal()),
            HostName((directory / VELMORA_BUILD_TREE_ROOT).lexically_normal())};
}

std::string ProgramFilePath(const std::string& name)
{
    for (const std::string& candidate : DefaultDeviceRootCandidates()) {
        // The error_code overload keeps an unreadable candidate from throwing; it simply counts as
        // not holding the file.
        std::error_code error;
        const fs::path path = fs::path(candidate) / name;
        if (fs::is_regular_file(path, error))
            return path.string();
    }
    return "";
}

std::string DefaultDeviceRoot()
{
    const std::vector<std::string> candidates = DefaultDeviceRootCandidates();
    if (candidates.empty())
        return ".";
    for (const std::string& candidate : candidates) {
        std::error_code error;
        // Only a candidate holding the data directory is taken, in candidate order, so an
        // installed tree wins over the build tree.
        if (fs::is_directory(HostPath(candidate) / "My Documents" / "Data", error))
            return candidate;
    }
    return candidates.front();
}
