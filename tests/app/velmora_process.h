// The velmora binary run as a user runs it: a finished run with its exit
// status and output, or a running process to signal.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct Result {
    int status = -1;  // exit status; 128 + n when killed by signal n
    std::string out, err;
};

std::string ReadAll(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);
std::string VelmoraBinary();
std::string Quote(const std::string& s);

// Runs velmora with the arguments and waits. `environment` is a list of
// shell assignments (and `env -u NAME` removals) put before the command;
// `directory`, when given, is the working directory.
Result RunVelmora(const std::vector<std::string>& args, const std::string& environment = "",
                  const std::string& directory = "");

// velmora started in the background, stdout and stderr to files; its own
// process, so a test can signal it and its helpers.
class VelmoraProcess {
public:
    VelmoraProcess(const std::vector<std::string>& args, const std::string& environment = "",
                   const std::string& directory = "");
    ~VelmoraProcess();  // kills a process still running
    pid_t pid() const { return pid_; }
    // Waits for the end; the result as RunVelmora gives it.
    Result Wait();
    // The processes it started that still run.
    std::vector<pid_t> Children() const;

private:
    pid_t pid_ = -1;
    std::string capture_;
};

// Waits until `ready` holds or `seconds` pass; returns the last answer.
bool WaitFor(const std::function<bool()>& ready, double seconds);
