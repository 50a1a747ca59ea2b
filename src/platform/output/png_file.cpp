#include "platform/output/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/replace_files.h"
#include "platform/base/host_files.h"

namespace {

// libpng's own handlers print "libpng error: ..." before the jump; the
// caller says what failed, once, in its own words.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; this keeps the setjmp frame free of
// objects with destructors (the row buffer is the caller's).
bool WritePng(FILE* file, int width, int height, const PngRowSource& rowOf, uint8_t* row, const char** failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *failure = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        // A failed write (a full disk) is the likely cause; say so rather than blame the encoder.
        const int writeError = std::ferror(file) ? errno : 0;
        png_destroy_write_struct(&png, &info);
        *failure = writeError ? std::strerror(writeError) : "PNG encoder failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        rowOf(y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The mode the finished frame gets: an existing frame's own, so replacing
// never widens it; a new one follows the umask.
mode_t FrameMode(const std::string& path)
{
    struct stat info;
    if (HostLstat(path, &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return NewOutputMode();
}

// Gives the finished file the name only if nothing holds it, in one step:
// a rename that refuses to replace, or a hard link where the file system
// has no such rename. errno EEXIST when the name is taken.
bool TakeFreeName(const std::string& temporary, const std::string& path)
{
    return HostRenameNoReplace(temporary, path);
}

} // namespace

namespace {

// Encodes the PNG into a new private file beside `path`: its name, or empty
// with *error set.
std::string EncodeBeside(const std::string& path, int width, int height, const PngRowSource& rowOf,
                         std::string* error)
{
    // Written to a new hidden file beside the target and renamed, so no
    // half-written file ever carries the final name, nothing planted under a
    // fixed name is written through, and two runs into one folder never
    // share a temporary.
    std::string temporary = TemporaryPatternBeside(path, ".part");
    const int fd = HostMakeTemporary(temporary);
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return "";
    }
    // mkostemp makes it private.
    HostSetFileMode(fd, FrameMode(path));
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
        HostUnlink(temporary);
        return "";
    }
    const char* failure = nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool written = WritePng(file, width, height, rowOf, row.data(), &failure);
    if (written && std::fflush(file) != 0) {
        written = false;
        failure = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = std::strerror(errno);
    }
    if (!written) {
        HostUnlink(temporary);
        *error = "cannot write " + path + ": " + failure;
        return "";
    }
    return temporary;
}

} // namespace

PngWritten WriteRgbPng(const std::string& path, int width, int height, const PngRowSource& rowOf, PngTarget target,
                       std::string* error)
{
    if (target == PngTarget::kNewOnly) {
        std::string chosen;
        return WriteNewRgbPng([&path](int attempt) { return attempt == 0 ? path : std::string(); }, width, height,
                              rowOf, &chosen, error);
    }
    const std::string temporary = EncodeBeside(path, width, height, rowOf, error);
    if (temporary.empty())
        return PngWritten::kNo;
    // The rename replaces a link at the final name.
    if (HostRename(temporary, path) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        HostUnlink(temporary);
        return PngWritten::kNo;
    }
    return PngWritten::kYes;
}

PngWritten WriteNewRgbPng(const PngNameSource& nameOf, int width, int height, const PngRowSource& rowOf,
                          std::string* chosen, std::string* error)
{
    const std::string first = nameOf(0);
    // Encoded once, whatever number of names are taken.
    const std::string temporary = EncodeBeside(first, width, height, rowOf, error);
    if (temporary.empty())
        return PngWritten::kNo;
    for (int attempt = 0;; ++attempt) {
        const std::string path = attempt == 0 ? first : nameOf(attempt);
        if (path.empty())
            break;
        if (TakeFreeName(temporary, path)) {
            *chosen = path;
            return PngWritten::kYes;
        }
        if (errno != EEXIST) {
            *error = "cannot write " + path + ": " + std::strerror(errno);
            HostUnlink(temporary);
            return PngWritten::kNo;
        }
    }
    HostUnlink(temporary);
    return PngWritten::kNameTaken;
}
