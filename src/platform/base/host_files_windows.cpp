/*
 * Windows versions of the host file calls. Each UTF-8 name is widened to UTF-16 and handed to the
 * CRT's wide calls or to Win32, and Win32 failures are mapped to POSIX errno through Fail, so
 * callers test errno the same way on both systems. Calls with no Windows counterpart are emulated:
 * temporary names come from a generator seeded per call and are retried on collision, positioned
 * reads seek first, and mode bits and locks do nothing.
 */
#include "platform/base/host_files.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace {

std::wstring Wide(const std::string& name)
{
    // An empty name returns at once. Otherwise the first call measures the UTF-16 length and the
    // second fills a string of exactly that size.
    if (name.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

// errno for the last Win32 error of the calls that set none themselves.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        // Any code not listed reads as a plain I/O error.
        return EIO;
    }
}

int Fail(DWORD error)
{
    errno = ErrnoOf(error);
    return -1;
}

// The stat() fields the program reads, from the 64-bit call.
int CopyStatus(int result, const struct _stat64& wide, struct stat* info)
{
    // On failure `info` is left untouched. On success only mode, size and modification time are
    // copied, and the other fields are zero.
    if (result != 0)
        return result;
    *info = {};
    info->st_mode = wide.st_mode;
    info->st_size = static_cast<_off_t>(wide.st_size);
    info->st_mtime = static_cast<time_t>(wide.st_mtime);
    return 0;
}

// Fills the pattern's trailing XXXXXX; false when it has none.
bool FillUnique(std::string& pattern, std::mt19937_64& random)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return false;
    }
    for (size_t i = pattern.size() - 6; i < pattern.size(); i++)
        pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
    return true;
}

std::mt19937_64 Seeded()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The process id in the high 32 bits keeps two processes started in the same counter tick from
    // drawing the same names.
    return std::mt19937_64(static_cast<uint64_t>(now.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32));
}

} // namespace

std::filesystem::path HostPath(const std::string& name) { return std::filesystem::path(Wide(name)); }

std::string HostName(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

int HostOpen(const std::string& path, int flags, int mode)
{
    // _O_BINARY stops newline translation, and the mode keeps only the read and write bits, the
    // only ones the CRT honours.
    return _wopen(Wide(path).c_str(), flags | _O_BINARY, mode & (_S_IREAD | _S_IWRITE));
}

int HostStat(const std::string& path, struct stat* info)
{
    struct _stat64 wide;
    return CopyStatus(_wstat64(Wide(path).c_str(), &wide), wide, info);
}

// Symbolic links are not told apart here: lstat answers just as stat does.
int HostLstat(const std::string& path, struct stat* info) { return HostStat(path, info); }

// Only the write bit is passed on, so a read or execute check becomes a check that the path
// exists.
int HostAccess(const std::string& path, int mode) { return _waccess(Wide(path).c_str(), mode & W_OK); }

int HostUnlink(const std::string& path) { return _wunlink(Wide(path).c_str()); }

int HostRmdir(const std::string& path) { return _wrmdir(Wide(path).c_str()); }

int HostRename(const std::string& from, const std::string& to)
{
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return 0;
    return Fail(GetLastError());
}

bool HostRenameNoReplace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING a taken name is refused.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0)
        return true;
    Fail(GetLastError());
    return false;
}

int HostLink(const std::string& from, const std::string& to)
{
    // CreateHardLinkW takes the new name first, hence `to` before `from`.
    if (CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr) != 0)
        return 0;
    return Fail(GetLastError());
}

FILE* HostOpenStream(const std::string& path, const char* mode)
{
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

int HostMakeTemporary(std::string& pattern)
{
    std::mt19937_64 random = Seeded();
    const std::string original = pattern;
    for (int attempt = 0; attempt < 100; attempt++) {
        // Each attempt starts from the untouched pattern, because FillUnique overwrote its last
        // six characters.
        pattern = original;
        if (!FillUnique(pattern, random))
            return -1;
        const int fd = HostOpen(pattern, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a name clash is retried; success or any other error ends the loop, with errno as
        // the open left it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool HostMakeTemporaryDirectory(std::string& pattern)
{
    std::mt19937_64 random = Seeded();
    const std::string original = pattern;
    for (int attempt = 0; attempt < 100; attempt++) {
        pattern = original;
        if (!FillUnique(pattern, random))
            return false;
        if (CreateDirectoryW(Wide(pattern).c_str(), nullptr) != 0)
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            Fail(GetLastError());
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

void HostSetFileMode(int, mode_t) {}

int HostSetPathMode(const std::string&, mode_t) { return 0; }

// MAX_PATH is 260, so this gives 255.
long HostNameMax(const std::string&) { return MAX_PATH - 5; }

// A folder that is open cannot be removed: the open descriptor is the lock.
int HostLockExclusive(int) { return 0; }

long HostReadAt(int fd, void* buffer, size_t bytes, long long offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    // Unlike pread, this moves the descriptor's position to offset plus the bytes read.
    return _read(fd, buffer, static_cast<unsigned>(bytes));
}

// _get_osfhandle returns -1 for a descriptor that is not open.
bool HostDescriptorIsOpen(int fd) { return _get_osfhandle(fd) != -1; }

const char* HostNullDevice() { return "NUL"; }
