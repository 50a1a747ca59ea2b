/*
 * Finds the running executable's folder by reading the /proc/self/exe link.
 */
#include "platform/base/program_location.h"

#include <system_error>

std::filesystem::path ProgramDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable or relative link gives an empty path.
    if (error || !executable.is_absolute())
        return {};
    return executable.parent_path();
}
