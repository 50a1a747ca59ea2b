/*
 * Reads the start of a host file into memory, refusing anything but a regular file. It opens
 * without blocking, checks the type on the descriptor it opened, then reads up to the requested
 * count; every failure becomes a message in the result's error instead of an exception.
 */
#include "platform/media/regular_file.h"
#include "platform/base/host_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string Describe(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

std::string TypeProblem(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory, not a file";
    // An empty string means a regular file, and the caller takes an empty error as success.
    return S_ISREG(mode) ? std::string() : "not a regular file";
}

} // namespace

FileBytes ReadRegularFile(const std::string& hostPath, size_t maxBytes)
{
    FileBytes result;
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
    const int fd = HostOpen(hostPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = Describe("cannot open", errno);
        return result;
    }
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        result.error = Describe("cannot read", errno);
    else
        result.error = TypeProblem(status.st_mode);
    if (result.error.empty()) {
        result.fileSize = static_cast<uint64_t>(status.st_size);
        // With maxBytes 0 nothing is read, so the call only checks that the path opens as a
        // regular file.
        result.bytes.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, result.fileSize)));
        size_t got = 0;
        while (got < result.bytes.size()) {
            const ssize_t n = read(fd, result.bytes.data() + got, result.bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.error = Describe("cannot read", errno);
                break;
            }
            if (n == 0)
                break;  // shrank since the size was taken
            got += static_cast<size_t>(n);
        }
        // After a read error no partial bytes are returned; a file that came up short keeps what
        // arrived.
        result.bytes.resize(result.error.empty() ? got : 0);
    }
    close(fd);
    return result;
}
