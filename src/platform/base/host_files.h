// The system's file calls, by UTF-8 name: POSIX's own on POSIX, the
// wide-character calls on Windows, so every name works there and not only
// those of the code page. Flags, results and errno are POSIX's.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
// What these guard against cannot happen there: no FIFOs, descriptors are
// not inherited without O_NOINHERIT's opposite, a folder opens as a file.
#define O_CLOEXEC _O_NOINHERIT
#define O_NONBLOCK 0
#define O_DIRECTORY 0
#ifndef X_OK
#define X_OK 0
#endif
#ifndef W_OK
#define W_OK 2
#endif
#endif

// A path object for a UTF-8 name, and the UTF-8 name of a path.
std::filesystem::path HostPath(const std::string& name);
std::string HostName(const std::filesystem::path& path);

int HostOpen(const std::string& path, int flags, int mode = 0666);
int HostStat(const std::string& path, struct stat* info);
int HostLstat(const std::string& path, struct stat* info);
int HostAccess(const std::string& path, int mode);
int HostUnlink(const std::string& path);
int HostRmdir(const std::string& path);
// Replaces what `to` names, as rename() does.
int HostRename(const std::string& from, const std::string& to);
// Gives `to` the file only if nothing holds that name, in one step; errno
// EEXIST when the name is taken. `from` is gone afterwards.
bool HostRenameNoReplace(const std::string& from, const std::string& to);
int HostLink(const std::string& from, const std::string& to);
FILE* HostOpenStream(const std::string& path, const char* mode);

// mkostemp(O_CLOEXEC) and mkdtemp: the pattern ends in XXXXXX, filled in.
int HostMakeTemporary(std::string& pattern);
bool HostMakeTemporaryDirectory(std::string& pattern);
// What fchmod and chmod set; Windows keeps no such bits.
void HostSetFileMode(int fd, mode_t mode);
int HostSetPathMode(const std::string& path, mode_t mode);
// The longest file name the folder takes.
long HostNameMax(const std::string& dir);
// An exclusive lock that is never waited for; -1 when another holds it.
int HostLockExclusive(int fd);
// pread: bytes at an offset without moving the descriptor's position.
long HostReadAt(int fd, void* buffer, size_t bytes, long long offset);

// Whether a standard descriptor is open, and the device that reads nothing.
bool HostDescriptorIsOpen(int fd);
const char* HostNullDevice();
