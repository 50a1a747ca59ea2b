/*
 * Supplies what the packaging tests compare against: the build and source locations, the project
 * version, the golden run's output lines and the list of files an install must hold, plus helpers
 * that list a directory tree and read a PNG's size. The build directory comes from the environment
 * at run time; the source directory, version and golden file come from macros fixed when the tests
 * are compiled. Both file-list functions return sorted paths relative to a prefix, so a test can
 * compare an actual tree with the expected one by plain vector equality.
 */
#include "packaging/packaging_support.h"

#include <algorithm>
#include <cstdlib>

#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

fs::path BuildDir()
{
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    // Without the variable, build paths resolve against the current directory, so the tests must
    // then be started from the build tree.
    return build ? build : ".";
}

// The checkout is taken as the parent of the tests directory whose path the build compiles in.
fs::path SourceDir() { return fs::path(VELMORA_TESTS_DIR).parent_path(); }

std::string ProjectVersion() { return VELMORA_PROJECT_VERSION; }

std::vector<std::string> GoldenChecksumLines()
{
    return Lines(ReadAll(fs::path(VELMORA_TESTS_DIR) / "app" / "golden" / "default_data_run.txt"));
}

std::vector<std::string> ExpectedInstalledFiles()
{
    std::vector<std::string> files = {
        "games/velmora",
        "games/velmora-convert",
        "share/applications/velmora.desktop",
        "share/doc/velmora/changelog.Debian.gz",
        "share/doc/velmora/copyright",
        "share/lintian/overrides/velmora",
        "share/man/man1/velmora-convert.1.gz",
        "share/man/man6/velmora.6.gz",
        "share/metainfo/velmora.metainfo.xml",
        "share/velmora/velmora-icon.bmp",
    };
    // These data files sit under a directory name containing a space, so callers must quote any
    // shell command built from these paths.
    for (const char* name : {"a1.tga", "a2.tga", "a1-large.tga", "a2-large.tga", "floor.raw", "floor.pal", "wall.raw", "wall.pal", "murmelin.xm"})
        files.push_back(std::string("share/velmora/My Documents/Data/") + name);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        files.push_back("share/icons/hicolor/" + square + "/apps/velmora.png");
    }
    // Sorting makes the order of the literals above irrelevant and lets the result equal
    // FilesUnder's output or a sorted dpkg-deb listing.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> FilesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    // The iterator throws if root does not exist; is_regular_file follows symlinks, so a link to a
    // regular file is listed, while directories and broken links are not.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

std::pair<int, int> PngSize(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // At least 24 bytes are needed: the eight signature bytes, the first chunk's length, its type
    // at offsets 12 to 15 (which must be IHDR), then width at 16 and height at 20.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return {0, 0};
    auto big = [&bytes](size_t at) {
        // Reads four bytes most significant first; for example bytes 00 00 01 40 at offset 16 give
        // a width of 320.
        return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    return {big(16), big(20)};
}
