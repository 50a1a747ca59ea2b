// Running the velmora binary as a user would, for the tests of its options,
// exit status, output files and failure handling.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct Result {
    int status = -1;  // exit status; -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out, err;
};

std::string Binary();  // build/src/velmora
std::string Quote(const std::string& s);
std::string ReadAll(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);
// The "warning:" lines of stderr.
std::vector<std::string> Warnings(const std::string& err);

// Runs velmora with the arguments (and environment assignments before it),
// stdin from /dev/null, and waits for it. stdout goes to stdoutTo if given;
// launcher (e.g. setpriv with its options) runs the binary if given.
Result RunVelmora(const std::vector<std::string>& args, const std::string& environment = "",
                  const std::string& stdoutTo = "", const std::string& launcher = "");

// Permissions are no obstacle to root: as root, a launcher that runs the
// binary as nobody (setpriv); otherwise " " (run as is). Empty when root
// cannot drop its rights here.
std::string UnprivilegedLauncher();
// Lets every user read and enter the tree at path, so nobody can run there.
void OpenToOthers(const std::filesystem::path& path);

// A velmora run whose stdout is read line by line while it runs; stderr goes
// to a file. Environment entries are NAME=VALUE.
class RunningVelmora {
public:
    explicit RunningVelmora(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
    ~RunningVelmora();
    RunningVelmora(const RunningVelmora&) = delete;
    RunningVelmora& operator=(const RunningVelmora&) = delete;

    // The next stdout line without its newline; false at the end of output.
    bool ReadLine(std::string& line);
    // Stops reading: the write end of the pipe has no reader any more.
    void CloseStdout();
    void Signal(int signal);
    // Reads the rest of stdout (unless closed), waits, and fills out and err.
    Result Wait();

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::string lines_;
    std::filesystem::path errPath_;
};
