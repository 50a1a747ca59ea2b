#include "platform/output/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/exit_latch.h"

extern char** environ;

namespace {

// How long a blocked write or wait goes without asking the interrupt check:
// an exit request is heeded within this, whatever the child does.
constexpr int kCheckEveryMs = 50;

} // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    if (!path) {
        // As execvp does: the system's default path, not the current directory.
        dirs.resize(confstr(_CS_PATH, nullptr, 0));
        confstr(_CS_PATH, dirs.data(), dirs.size());
        if (!dirs.empty())
            dirs.pop_back();  // its terminating null
    }
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry means the current directory.
        std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        std::string candidate = dir + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string ProgramNotFound(const std::string& name)
{
    return "the " + name + " program is not on PATH (install the " + name + " package, e.g. 'sudo apt-get install " +
           name + "')";
}

std::string DescribeExit(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

bool ExitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

ChildProcess::~ChildProcess()
{
    CloseInput();
    Kill();
    if (errorOutput_ >= 0)
        close(errorOutput_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool pipeInput, std::string* error)
{
#ifdef __EMSCRIPTEN__
    // A web page has no processes (nor memory files for their messages).
    (void)argv;
    (void)pipeInput;
    *error = "a web page cannot start programs";
    return false;
#else
    if (errorOutput_ >= 0)
        close(errorOutput_);
    errorOutput_ = memfd_create("child-stderr", MFD_CLOEXEC);
    if (errorOutput_ < 0) {
        *error = std::string("cannot make room for its messages: ") + std::strerror(errno);
        return false;
    }
    int pipeEnds[2] = {-1, -1};
    if (pipeInput && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (pipeInput)
        posix_spawn_file_actions_adddup2(&files, pipeEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, errorOutput_, STDERR_FILENO);
    // Nothing else of ours, whatever we inherited without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    // Its own process group; default signal dispositions and an empty mask,
    // whatever we ignore (SIGPIPE while recording) or block.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    for (const int* signal = ExitSignals(); *signal != 0; signal++)
        sigaddset(&defaults, *signal);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, args[0], &files, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (pipeInput)
        close(pipeEnds[0]);
    if (spawnError != 0) {
        if (pipeInput)
            close(pipeEnds[1]);
        *error = "cannot start " + argv[0] + ": " + std::strerror(spawnError);
        return false;
    }
    pid_ = pid;
    input_ = pipeInput ? pipeEnds[1] : -1;
    // A write never blocks for good: it waits in poll, which asks the
    // interrupt check every so often.
    if (input_ >= 0)
        fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    return true;
#endif
}

ChildProcess::Outcome ChildProcess::Write(const void* data, size_t bytes)
{
    const auto* next = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        if (input_ < 0)
            return Outcome::kFailed;
        if (Interrupted())
            return Outcome::kInterrupted;
        const ssize_t written = write(input_, next, bytes);
        if (written >= 0) {
            next += written;
            bytes -= static_cast<size_t>(written);
            continue;
        }
        if (errno == EAGAIN) {
            // The child is not reading now (busy, stopped or hung).
            struct pollfd ready = {input_, POLLOUT, 0};
            poll(&ready, 1, kCheckEveryMs);
        } else if (errno != EINTR) {
            return Outcome::kFailed;  // EPIPE: the child has stopped reading
        }
    }
    return Outcome::kOk;
}

void ChildProcess::CloseInput()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

ChildProcess::Outcome ChildProcess::Wait(int* status)
{
    if (pid_ <= 0)
        return Outcome::kFailed;
    for (;;) {
        if (Interrupted())
            return Outcome::kInterrupted;
        const pid_t done = waitpid(pid_, status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return Outcome::kOk;
        }
        if (done < 0 && errno != EINTR) {
            pid_ = -1;
            return Outcome::kFailed;
        }
        if (done == 0)
            poll(nullptr, 0, kCheckEveryMs);
    }
}

std::string ChildProcess::ErrorOutput() const
{
    std::string text;
    if (errorOutput_ < 0)
        return text;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(errorOutput_, buffer, sizeof buffer, offset);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

void ChildProcess::Kill()
{
    if (pid_ <= 0)
        return;
    // The whole group: whatever the child started ends with it.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
