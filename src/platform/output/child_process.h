// A helper program (ffmpeg) run beside the demo: its standard input a pipe
// we write, its standard output discarded, its standard error kept in memory
// (not on a disk that may be full) for when it fails; no other descriptor of
// ours. It runs in a process group of its own, so Ctrl-C at the terminal
// reaches only us and we decide when it stops; Kill ends the whole group.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// The full path of `name` on PATH (the system's default path when PATH is
// unset), or "" when no executable is found there.
std::string FindProgram(const std::string& name);

// Where FindProgram looked and how to get the program, for a message.
std::string ProgramNotFound(const std::string& name);

// "exit status 1", "killed by signal 9" for a waitpid status.
std::string DescribeExit(int status);

// Whether a status Wait gave is a clean exit with status 0.
bool ExitedCleanly(int status);

class ChildProcess {
public:
    enum class Outcome { kOk, kFailed, kInterrupted };
    // Asked before every write and wait and every 50 ms while one is
    // blocked: true gives up with kInterrupted. Must be safe to call at any
    // moment.
    using InterruptCheck = bool (*)();

    explicit ChildProcess(InterruptCheck interrupted = nullptr) : interrupted_(interrupted) {}
    ~ChildProcess();  // kills and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path. With pipeInput the child reads what
    // Write sends; otherwise its input is /dev/null. False and *error set
    // when it cannot be started.
    bool Start(const std::vector<std::string>& argv, bool pipeInput, std::string* error);

    // Sends all bytes. kFailed when the child no longer reads (it has ended
    // or closed its input); kInterrupted when the interrupt check said so.
    Outcome Write(const void* data, size_t bytes);
    void CloseInput();

    // Waits for the child to end; *status is its waitpid status.
    // kInterrupted (child still running) when the interrupt check said so.
    Outcome Wait(int* status);

    // Ends a running child and its process group at once and reaps it.
    void Kill();

    bool Running() const { return pid_ > 0; }

    // What the last child started wrote on its standard error.
    std::string ErrorOutput() const;

private:
    bool Interrupted() const { return interrupted_ && interrupted_(); }

    InterruptCheck interrupted_ = nullptr;
    pid_t pid_ = -1;
    int input_ = -1;
    int errorOutput_ = -1;
    void* handle_ = nullptr;  // the process's handle, where the system has them
};
