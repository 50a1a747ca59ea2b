#include "platform/handheld/device_files.h"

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
    static std::string root = DefaultDeviceRoot();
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

std::vector<std::string> DefaultDeviceRootCandidates()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute())
        return {};
    const fs::path directory = executable.parent_path();
    return {(directory / VELMORA_INSTALLED_ROOT).lexically_normal().string(),
            (directory / VELMORA_BUILD_TREE_ROOT).lexically_normal().string()};
}

std::string ProgramFilePath(const std::string& name)
{
    for (const std::string& candidate : DefaultDeviceRootCandidates()) {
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
        if (fs::is_directory(fs::path(candidate) / "My Documents" / "Data", error))
            return candidate;
    }
    return candidates.front();
}
