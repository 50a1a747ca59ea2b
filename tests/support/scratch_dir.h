// Scratch space for tests: a fresh directory under the host's temporary
// directory, and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// $TMPDIR, or /tmp when that is unset or empty.
std::filesystem::path TempRoot();

// A fresh empty directory "velmora-<stem>-XXXXXX" under TempRoot(), removed
// with everything in it on destruction, even where a test took away write
// or search rights. Throws when the directory cannot be made.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& stem = "test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Host path of a name inside, as a string for C interfaces and arguments.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Create or replace the file.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadAll(const std::filesystem::path& path);
