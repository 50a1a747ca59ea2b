#include "assets/asset_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device_files.h"

AssetBytes ReadAssetFile(const std::string& devicePath, size_t maxBytes)
{
    AssetBytes result;
    const std::string hostPath = HostPathFor(devicePath);
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        result.error = std::string("cannot open: ") + std::strerror(errno);
        return result;
    }
    result.bytes.resize(maxBytes);
    const size_t got = std::fread(result.bytes.data(), 1, maxBytes, file);
    // A directory opens but fails to read; tell that apart from a short file.
    if (std::ferror(file)) {
        result.error = std::string("cannot read: ") + std::strerror(errno);
        result.bytes.clear();
    } else {
        result.bytes.resize(got);
    }
    std::fclose(file);
    return result;
}

std::string DescribeLoadProblem(const AssetBytes& read, size_t expected)
{
    if (!read.error.empty())
        return read.error + "; loaded as all zero";
    if (read.bytes.size() < expected)
        return "short file, " + std::to_string(read.bytes.size()) + " of " + std::to_string(expected) +
               " bytes; the rest is zero-filled";
    return {};
}

void WarnAsset(const std::string& devicePath, const std::string& reason)
{
    std::fprintf(stderr, "velmora: warning: %s (%s): %s\n",
                 devicePath.c_str(), HostPathFor(devicePath).c_str(), reason.c_str());
}
