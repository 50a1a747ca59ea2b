#include "platform/base/replace_files.h"
#include "platform/base/host_files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A new hidden hard link to target; empty with *error set when none can be made.
std::string KeepOldFile(const std::string& target, std::string* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryPatternBeside(target, ".old");
        const int fd = HostMakeTemporary(name);
        if (fd < 0)
            break;
        // mkstemp only picks the free name; link() needs it absent.
        close(fd);
        HostUnlink(name);
        if (HostLink(target, name) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    *error = std::string("cannot keep the old file while replacing it: ") + std::strerror(errno);
    return {};
}

// Why target cannot be replaced; empty when it can.
std::string CheckTarget(const std::string& target)
{
    struct stat info;
    if (HostStat(target, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return "it is a directory";
        if (!S_ISREG(info.st_mode))
            return "it exists and is not a regular file";
    }
    const std::string dir = DirectoryOf(target);
    if (HostAccess(dir, W_OK | X_OK) != 0)
        return "cannot write in " + dir + ": " + std::strerror(errno);
    return {};
}

} // namespace

std::string DirectoryOf(const std::string& path)
{
    const fs::path parent = HostPath(path).parent_path();
    return parent.empty() ? "." : HostName(parent);
}

unsigned NewOutputMode()
{
    // umask() can only be read by setting it.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string TemporaryPatternBeside(const std::string& target, const std::string& tag)
{
    const std::string dir = DirectoryOf(target);
    std::string name = HostName(HostPath(target).filename());
    const long limit = HostNameMax(dir);
    const std::string suffix = tag + "-XXXXXX";
    const long room = limit - 1 - static_cast<long>(suffix.size());
    if (room > 0 && static_cast<long>(name.size()) > room) {
        size_t cut = static_cast<size_t>(room);
        // Never split a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return dir + "/." + name + suffix;
}

bool SameOutputFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(HostPath(a), HostPath(b), ec))
        return true;
    // Resolved up to the directory only: a symbolic link that leads nowhere
    // yet is replaced itself, so it is a name of its own.
    const auto entry = [](const std::string& path) {
        std::error_code ignored;
        const fs::path whole = fs::absolute(HostPath(path), ignored);
        return fs::weakly_canonical(whole.parent_path(), ignored) / whole.filename();
    };
    return entry(a) == entry(b);
}

ReplaceOutcome ReplaceAllOrNothing(const std::vector<Replacement>& files)
{
    ReplaceOutcome outcome;
    std::vector<std::string> kept(files.size());
    std::vector<mode_t> modes(files.size(), NewOutputMode());
    const auto fail = [&](size_t index, std::string reason) {
        outcome.ok = false;
        outcome.failed = index;
        outcome.reason = std::move(reason);
    };
    for (size_t i = 0; i < files.size() && outcome.ok; ++i) {
        const std::string& target = files[i].target;
        if (std::string why = CheckTarget(target); !why.empty()) {
            fail(i, why);
            break;
        }
        struct stat info;
        const bool exists = HostStat(target, &info) == 0;
        if (exists)
            modes[i] = info.st_mode & 07777;
        // The last rename is the last step: its old file needs no keeping.
        std::string why;
        if (exists && i + 1 < files.size() && (kept[i] = KeepOldFile(target, &why)).empty())
            fail(i, why);
    }
    size_t renamed = 0;
    for (; outcome.ok && renamed < files.size(); ++renamed) {
        const Replacement& file = files[renamed];
        if (HostSetPathMode(file.temporary, modes[renamed]) != 0 || HostRename(file.temporary, file.target) != 0) {
            fail(renamed, std::strerror(errno));
            break;
        }
    }
    if (!outcome.ok) {
        for (size_t i = 0; i < renamed; ++i) {
            if (kept[i].empty())
                HostUnlink(files[i].target);
            else if (HostRename(kept[i], files[i].target) != 0)
                kept[i].clear();  // better the old file under its hidden name than lost
        }
    }
    for (const std::string& name : kept)
        if (!name.empty())
            HostUnlink(name);
    return outcome;
}
