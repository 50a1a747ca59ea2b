/*
 * Thin POSIX pass-throughs that take UTF-8 std::string paths and return the system call's own
 * result and errno. Only the no-replace rename, the name limit and the open-descriptor test add
 * logic of their own.
 */
#include "platform/base/host_files.h"

#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

std::filesystem::path HostPath(const std::string& name) { return std::filesystem::path(name); }

std::string HostName(const std::filesystem::path& path) { return path.string(); }

int HostOpen(const std::string& path, int flags, int mode) { return open(path.c_str(), flags, mode); }

int HostStat(const std::string& path, struct stat* info) { return stat(path.c_str(), info); }

int HostLstat(const std::string& path, struct stat* info) { return lstat(path.c_str(), info); }

int HostAccess(const std::string& path, int mode) { return access(path.c_str(), mode); }

int HostUnlink(const std::string& path) { return unlink(path.c_str()); }

int HostRmdir(const std::string& path) { return rmdir(path.c_str()); }

int HostRename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }

bool HostRenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE  // a web page's C library has no such rename
    // Where the C library offers renameat2, the kernel itself refuses a taken name with EEXIST, in
    // one step.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means this kernel or file system lacks RENAME_NOREPLACE, so the code falls
    // through to the portable way; any other errno is a real failure.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
#ifdef __EMSCRIPTEN__
    // A page's file system lives in the program's memory, has no hard links
    // and no other writer: looking, then renaming, is one step there.
    struct stat taken;
    if (lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
#else
    // Where the file system has no such rename: a hard link is refused too.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    // The new link now holds `to`, since link() refuses with EEXIST when that name exists;
    // removing `from` leaves the file under the new name only.
    unlink(from.c_str());
    return true;
#endif
}

int HostLink(const std::string& from, const std::string& to) { return link(from.c_str(), to.c_str()); }

FILE* HostOpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int HostMakeTemporary(std::string& pattern) { return mkostemp(pattern.data(), O_CLOEXEC); }

bool HostMakeTemporaryDirectory(std::string& pattern) { return mkdtemp(pattern.data()) != nullptr; }

void HostSetFileMode(int fd, mode_t mode) { fchmod(fd, mode); }

int HostSetPathMode(const std::string& path, mode_t mode) { return chmod(path.c_str(), mode); }

long HostNameMax(const std::string& dir)
{
    const long limit = pathconf(dir.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 when the folder sets no limit or cannot be asked, and NAME_MAX is used
    // then.
    return limit > 0 ? limit : NAME_MAX;
}

// LOCK_NB makes flock fail at once, with EWOULDBLOCK, instead of waiting for the other holder.
int HostLockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB); }

long HostReadAt(int fd, void* buffer, size_t bytes, long long offset)
{
    return static_cast<long>(pread(fd, buffer, bytes, static_cast<off_t>(offset)));
}

// fcntl fails with EBADF only for a closed descriptor, so any other error still counts as open.
bool HostDescriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

const char* HostNullDevice() { return "/dev/null"; }
