/*
 * Makes and removes per-test scratch directories under the temporary root, and reads or writes
 * whole files in binary mode. Before removal, the destructor gives the owner back full rights on
 * the root and on each directory inside. Without that, remove_all cannot list or unlink entries in
 * a directory whose mode is 0. Every filesystem error in teardown goes into an error code, so
 * destruction never throws.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A test may have locked a directory; the owner can always unlock it again.
void RestoreOwnerRights(const fs::path& root)
{
    std::error_code ignored;
    // The root comes first, or the iterator below could not open it.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ignored);
    for (; !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Before the iterator descends: it opens the directory on the next step.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

} // namespace

fs::path TempRoot()
{
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

ScratchDir::ScratchDir(const std::string& stem)
{
    // mkdtemp replaces the six X's in the buffer with a unique suffix, so pattern becomes the path
    // of the directory it made.
    std::string pattern = (TempRoot() / ("velmora-" + stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    RestoreOwnerRights(path_);
    std::error_code ignored;
    // This is the error-code overload, so a failed removal cannot throw out of the destructor.
    fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, so the range is empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // When nothing can be read, as for a directory, nothing is inserted and the result is empty.
    text << in.rdbuf();
    return text.str();
}
