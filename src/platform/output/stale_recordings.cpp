#include "platform/output/stale_recordings.h"
#include "platform/base/host_files.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char kUniquePart[] = "XXXXXX";
constexpr size_t kUniqueLength = sizeof kUniquePart - 1;
constexpr auto kYoungest = std::chrono::seconds(10);

// Whether `name` is the pattern's file name with its X's filled in.
bool Matches(const std::string& name, const std::string& patternName)
{
    const size_t fixed = patternName.size() - kUniqueLength;
    return name.size() == patternName.size() && name.compare(0, fixed, patternName, 0, fixed) == 0;
}

} // namespace

int LockRecordingFolder(const std::string& folder)
{
    const int fd = HostOpen(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (HostLockExclusive(fd) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> RemoveStaleRecordingFolders(const std::string& pattern, const std::string& own)
{
    std::vector<std::string> removed;
    const fs::path patternPath = HostPath(pattern);
    const std::string patternName = HostName(patternPath.filename());
    if (patternName.size() <= kUniqueLength)
        return removed;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(patternPath.parent_path(), error)) {
        const std::string name = HostName(entry.path().filename());
        std::error_code ignored;
        if (!Matches(name, patternName) || HostName(entry.path()) == own || !entry.is_directory(ignored) ||
            entry.is_symlink(ignored))
            continue;
        // A recording locks its folder right after making it: one made a
        // moment ago may not be locked yet.
        const auto age = fs::file_time_type::clock::now() - fs::last_write_time(entry.path(), ignored);
        if (ignored || age < kYoungest)
            continue;
        // Held by a live recording: its lock says so.
        const int fd = LockRecordingFolder(HostName(entry.path()));
        if (fd < 0)
            continue;
        fs::remove_all(entry.path(), ignored);
        close(fd);
        if (!ignored)
            removed.push_back(HostName(entry.path()));
    }
    return removed;
}
