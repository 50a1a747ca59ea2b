/*
 * WriteFilesReplacing checks each target, writes its contents to a new temporary file beside it,
 * and only hands the pairs to ReplaceAllOrNothing once every temporary exists. The first failure
 * stops the loop. Every temporary still listed is then unlinked and that reason is returned.
 */
#include "assets/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/replace_files.h"
#include "platform/base/host_files.h"

namespace {

std::string Reason(const std::string& path, const char* what, int error)
{
    return path + ": " + what + ": " + std::strerror(error);
}

// Creates a new hidden temporary beside path and writes the bytes; returns
// its name or an empty string with error set.
std::string WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::string temp = TemporaryPatternBeside(path, ".tmp");
    const int fd = HostMakeTemporary(temp);
    if (fd < 0) {
        error = Reason(path, "cannot create a file beside it", errno);
        return {};
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may store fewer bytes than asked, so the loop resumes from done. EINTR is retried,
        // while a zero return or any other error ends the loop short.
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    // A write that returned 0 may leave errno at 0, and ENOSPC is reported in that case.
    const int writeErrno = done < bytes.size() ? (errno ? errno : ENOSPC) : 0;
    // A failing close also counts as a failure, even after every byte was written.
    const bool closed = close(fd) == 0;
    if (writeErrno == 0 && closed)
        return temp;
    // The write's errno is preferred; otherwise the reason comes from close.
    error = Reason(path, "cannot write", writeErrno ? writeErrno : errno);
    HostUnlink(temp);
    return {};
}

} // namespace

std::string WriteFilesReplacing(const std::vector<OutputFile>& files)
{
    std::vector<Replacement> replacements;
    std::string error;
    for (const auto& [path, bytes] : files) {
        if (path.empty()) {
            error = "an output file name is empty";
            break;
        }
        // Renaming over a device or a FIFO would replace the node itself.
        std::error_code ec;
        // The error_code overload returns a not-found status instead of throwing, so exists() is
        // false and a new target is allowed. status follows symbolic links.
        const auto status = std::filesystem::status(HostPath(path), ec);
        if (std::filesystem::is_directory(status)) {
            error = path + ": is a directory";
            break;
        }
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = path + ": not a regular file; refusing to replace it";
            break;
        }
        std::string temp = WriteTemporary(path, bytes, error);
        if (temp.empty())
            break;
        replacements.push_back({std::move(temp), path});
    }
    if (error.empty()) {
        const ReplaceOutcome outcome = ReplaceAllOrNothing(replacements);
        if (outcome.ok)
            return {};
        // This is reached only after every file got a temporary, so replacements match files one
        // to one and outcome.failed also indexes files.
        error = files[outcome.failed].first + ": cannot replace: " + outcome.reason;
    }
    // After a break, the temporaries of the earlier files are still listed and are removed here.
    for (const Replacement& r : replacements)
        HostUnlink(r.temporary);
    return error;
}
