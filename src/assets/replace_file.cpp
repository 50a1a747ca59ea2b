#include "assets/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

std::string Reason(const std::string& path, const char* what, int error)
{
    return path + ": " + what + ": " + std::strerror(error);
}

// Creates a new temporary beside path and writes the bytes; returns its name
// or an empty string with error set.
std::string WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // "x": never reuse an existing file, so a clash tries the next name.
        std::FILE* file = std::fopen(temp.c_str(), "wbx");
        if (!file) {
            if (errno == EEXIST)
                continue;
            error = Reason(path, "cannot create a file beside it", errno);
            return {};
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const int writeErrno = errno;
        const bool closed = std::fclose(file) == 0;
        if (written && closed)
            return temp;
        error = Reason(path, "cannot write", written ? errno : writeErrno);
        std::remove(temp.c_str());
        return {};
    }
    error = path + ": cannot find a free temporary name beside it";
    return {};
}

} // namespace

std::string WriteFilesReplacing(const std::vector<OutputFile>& files)
{
    std::vector<std::string> temps;
    std::string error;
    for (const auto& [path, bytes] : files) {
        // Renaming over a device or a FIFO would replace the node itself.
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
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
        temps.push_back(std::move(temp));
    }
    size_t renamed = 0;
    if (error.empty()) {
        for (; renamed < files.size(); ++renamed) {
            if (std::rename(temps[renamed].c_str(), files[renamed].first.c_str()) != 0) {
                error = Reason(files[renamed].first, "cannot replace", errno);
                break;
            }
        }
    }
    if (error.empty())
        return {};
    // Leave no mixture of new and old outputs.
    for (size_t i = 0; i < renamed; ++i)
        std::remove(files[i].first.c_str());
    for (size_t i = renamed; i < temps.size(); ++i)
        std::remove(temps[i].c_str());
    return error;
}
