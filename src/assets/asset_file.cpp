/*
 * Reads data files through the device-root mapping and turns a read's outcome into warning text.
 * It prints that warning with both device and host path.
 */
#include "assets/asset_file.h"

#include <cstdio>

#include "platform/base/printable.h"
#include "platform/handheld/device_files.h"

FileBytes ReadAssetFile(const std::string& devicePath, size_t maxBytes)
{
    return ReadRegularFile(HostPathFor(devicePath), maxBytes);
}

std::string DescribeLoadProblem(const FileBytes& read, size_t expected, TrailingBytes trailing)
{
    // Checks run in order: a read error outranks a short file, which outranks a long one.
    if (!read.error.empty())
        return read.error + "; loaded as all zero";
    if (read.bytes.size() < expected)
        return "short file, " + std::to_string(read.bytes.size()) + " of " + std::to_string(expected) +
               " bytes; the rest is zero-filled";
    // A long file only counts when the format reports trailing bytes; with kAllowed it passes
    // silently.
    if (trailing == TrailingBytes::kReported && read.fileSize > expected)
        return "long file, " + std::to_string(read.fileSize) + " bytes where the format has " +
               std::to_string(expected) + "; the bytes after those are ignored";
    return {};
}

void WarnAsset(const std::string& devicePath, const std::string& reason)
{
    std::fprintf(stderr, "velmora: warning: %s (%s): %s\n",
                 Printable(devicePath).c_str(), Printable(HostPathFor(devicePath)).c_str(),
                 Printable(reason).c_str());
}
