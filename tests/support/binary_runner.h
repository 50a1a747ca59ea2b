// Running the velmora binary as a user would, for the tests of its options,
// exit status, output files and failure handling.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct Result {
    int status = -1;  // exit status; 128 + n when killed by signal n
    int signal = 0;   // the signal that ended it, if one did
    std::string out, err;
};

std::string Binary();  // build/src/velmora
std::string Quote(const std::string& s);
std::vector<std::string> Lines(const std::string& text);
// The "warning:" lines of stderr.
std::vector<std::string> Warnings(const std::string& err);

// Runs velmora with the arguments (and shell environment assignments before
// it), stdin from /dev/null, and waits for it. stdout goes to stdoutTo if
// given; launcher (e.g. setpriv with its options) runs the binary if given;
// directory, if given, is the working directory.
Result RunVelmora(const std::vector<std::string>& args, const std::string& environment = "",
                  const std::string& stdoutTo = "", const std::string& launcher = "",
                  const std::string& directory = "");

// Runs a shell command line with stdin from /dev/null, capturing stdout
// and stderr apart; directory, if given, is the working directory.
Result RunCommand(const std::string& command, const std::string& directory = "");

// Permissions are no obstacle to root: as root, a launcher that runs the
// binary as nobody (setpriv); otherwise " " (run as is). Empty when root
// cannot drop its rights here.
std::string UnprivilegedLauncher();
// Lets every user read and enter the tree at path, so nobody can run there.
void OpenToOthers(const std::filesystem::path& path);

// A velmora run whose stdout is read line by line while it runs; stderr goes
// to a file. Environment entries are NAME=VALUE; directory, if given, is the
// working directory.
class RunningVelmora {
public:
    explicit RunningVelmora(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                            const std::string& directory = "");
    ~RunningVelmora();
    RunningVelmora(const RunningVelmora&) = delete;
    RunningVelmora& operator=(const RunningVelmora&) = delete;

    // The next stdout line without its newline; false at the end of output.
    bool ReadLine(std::string& line);
    // Stops reading: the write end of the pipe has no reader any more.
    void CloseStdout();
    void Signal(int signal);
    // Whether the process has ended (without collecting it).
    bool Ended() const;
    // Reads the rest of stdout (unless closed), waits, and fills out and err.
    Result Wait();

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::string lines_;
    std::filesystem::path errPath_;
};

// velmora started in the background, stdout and stderr to files; its own
// process, so a test can signal it and its helpers.
class VelmoraProcess {
public:
    VelmoraProcess(const std::vector<std::string>& args, const std::string& environment = "",
                   const std::string& directory = "");
    ~VelmoraProcess();  // kills a process still running
    VelmoraProcess(const VelmoraProcess&) = delete;
    VelmoraProcess& operator=(const VelmoraProcess&) = delete;
    pid_t pid() const { return pid_; }
    // Waits for the end; the result as RunVelmora gives it.
    Result Wait();
    // The processes it started that still run.
    std::vector<pid_t> Children() const;

private:
    pid_t pid_ = -1;
    ScratchDir capture_{"run"};
};

// Waits until `ready` holds or `seconds` pass; returns the last answer.
bool WaitFor(const std::function<bool()>& ready, double seconds);
