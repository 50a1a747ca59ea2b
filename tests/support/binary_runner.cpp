/*
 * Starts the velmora binary in three ways and turns its end into a Result. RunVelmora and
 * RunCommand build one shell line, run it with std::system and read its output back from temporary
 * files through RunCaptured. RunningVelmora forks and execs the binary directly, reads stdout from
 * a pipe line by line and keeps stderr in a temporary file. VelmoraProcess forks a shell that
 * execs the binary in the background, with both streams in a scratch directory. Every shell word
 * passes through Quote, and every wait status passes through Decode.
 */
#include "support/binary_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void Decode(int raw, Result& result)
{
    // A normal exit gives its code; death by a signal gives 128 plus the signal, e.g. SIGKILL
    // gives 137 with signal 9; any other status gives -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    result.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
}

fs::path TempPath(const char* stem)
{
    std::string pattern = (TempRoot() / (std::string(stem) + "-XXXXXX")).string();
    // mkstemp fills in the X's and creates the file; the descriptor is closed at once, because
    // only the path is used, by later redirections and opens.
    const int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

// The shell command that runs velmora in the background with its output captured.
std::string BackgroundCommand(const std::vector<std::string>& args, const std::string& environment,
                              const std::string& directory, const ScratchDir& capture)
{
    // The && keeps the binary from running in the wrong directory when cd fails.
    std::string command = directory.empty() ? "" : "cd " + Quote(directory) + " && ";
    // exec replaces the shell, and env applies the assignments; the environment is inserted
    // unquoted so that it can hold several NAME=VALUE words.
    command += "exec env " + environment + " " + Quote(Binary());
    for (const std::string& a : args)
        command += " " + Quote(a);
    return command + " >" + Quote(capture / "out") + " 2>" + Quote(capture / "err") + " </dev/null";
}

} // namespace

std::string Binary()
{
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    return std::string(build ? build : ".") + "/src/velmora";
}

std::string Quote(const std::string& s)
{
    std::string quoted = "'";
    // Single quotes cannot be escaped inside single quotes, so each ' closes the quote, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line without a newline is still returned, and a trailing newline adds no empty
    // entry.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Warnings(const std::string& err)
{
    std::vector<std::string> warnings;
    for (const std::string& line : Lines(err))
        if (line.find("warning:") != std::string::npos)
            warnings.push_back(line);
    return warnings;
}

namespace {

// Runs a shell line, after changing to `directory` when one is given, with
// no stdin, and collects its stderr and (unless `stdoutTo` names a file)
// its stdout through temporary files.
Result RunCaptured(const std::string& line, const std::string& directory, const std::string& stdoutTo)
{
    const fs::path out = TempPath("run-out"), err = TempPath("run-err");
    std::string full = directory.empty() ? "" : "cd " + Quote(directory) + " && ";
    // When stdoutTo is given, stdout goes there and the temporary out file stays empty, so
    // result.out is empty.
    full += line + " >" + Quote(stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" + Quote(err) + " </dev/null";
    Result result;
    Decode(std::system(full.c_str()), result);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

} // namespace

Result RunVelmora(const std::vector<std::string>& args, const std::string& environment, const std::string& stdoutTo,
                  const std::string& launcher, const std::string& directory)
{
    // The assignments come before exec, so they apply only to the launched program. An empty
    // launcher, or the " " that UnprivilegedLauncher returns, leaves the binary to run directly.
    std::string line = environment + " exec " + launcher + " " + Quote(Binary());
    for (const std::string& a : args)
        line += " " + Quote(a);
    return RunCaptured(line, directory, stdoutTo);
}

Result RunCommand(const std::string& command, const std::string& directory)
{
    // The braces make the redirections apply to the whole command list; the newline ends the last
    // command, so the caller need not add a semicolon.
    return RunCaptured("{ " + command + "\n}", directory, "");
}

std::string UnprivilegedLauncher()
{
    // A single space, not an empty string, so callers can tell "run as is" apart from "cannot drop
    // rights".
    if (geteuid() != 0)
        return " ";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        return "";
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

void OpenToOthers(const fs::path& path)
{
    const auto open = fs::perms::others_read | fs::perms::others_exec;
    // The bits are added, not set, so existing permissions stay; the path itself is handled here
    // because the iterator visits only its contents.
    fs::permissions(path, open, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(path))
        fs::permissions(entry.path(), open, fs::perm_options::add);
}

RunningVelmora::RunningVelmora(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                               const std::string& directory)
    : errPath_(TempPath("velmora-err"))
{
    int pipeFds[2];
    // On a pipe failure, pid_ stays -1 and out_ stays null, so ReadLine returns false and Wait
    // returns a default Result.
    if (pipe(pipeFds) != 0)
        return;
    std::vector<std::string> argStrings = {Binary()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        // Child: only async-signal-safe calls until exec.
        dup2(pipeFds[1], STDOUT_FILENO);
        // After dup2, both original pipe ends are closed, so stdout holds the only write end in
        // the child and the parent sees end of file when it exits.
        close(pipeFds[0]);
        close(pipeFds[1]);
        // Opened without O_CREAT: the file must already exist, which TempPath ensures.
        const int err = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        dup2(err, STDERR_FILENO);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (const std::string& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end; otherwise the pipe would never reach end of file.
    close(pipeFds[1]);
    out_ = fdopen(pipeFds[0], "r");
}

RunningVelmora::~RunningVelmora()
{
    if (pid_ > 0) {
        // A child still running is killed and reaped, so no zombie is left behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_)
        std::fclose(out_);
    fs::remove(errPath_);
}

bool RunningVelmora::ReadLine(std::string& line)
{
    line.clear();
    if (!out_)
        return false;
    for (int c; (c = std::fgetc(out_)) != EOF;) {
        if (c == '\n') {
            // A completed line is also appended to lines_ with its newline, so Wait can report all
            // stdout read so far.
            lines_ += line + "\n";
            return true;
        }
        line += static_cast<char>(c);
    }
    lines_ += line;
    // A partial last line is kept without a newline; false only when nothing at all was read.
    return !line.empty();
}

void RunningVelmora::CloseStdout()
{
    if (out_)
        std::fclose(out_);
    // Nulled, so the destructor does not close the stream again.
    out_ = nullptr;
}

bool RunningVelmora::Ended() const
{
    siginfo_t info = {};
    // WNOWAIT leaves the child waitable for Wait. With WNOHANG and no change, waitid returns 0 and
    // leaves si_pid at the zero it was set to, hence the pid check.
    return pid_ <= 0 || (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_);
}

void RunningVelmora::Signal(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

Result RunningVelmora::Wait()
{
    // Draining stdout first lets a child blocked on a full pipe finish before waitpid.
    for (std::string line; ReadLine(line);) {
    }
    Result result;
    int raw = 0;
    // Only a reaped status is decoded; otherwise the status stays -1.
    if (pid_ > 0 && waitpid(pid_, &raw, 0) == pid_)
        Decode(raw, result);
    // pid_ is cleared so the destructor neither kills nor waits a second time.
    pid_ = -1;
    result.out = lines_;
    result.err = ReadAll(errPath_);
    return result;
}

VelmoraProcess::VelmoraProcess(const std::vector<std::string>& args, const std::string& environment,
                               const std::string& directory)
{
    const std::string command = BackgroundCommand(args, environment, directory, capture_);
    pid_ = fork();
    if (pid_ == 0) {
        // The shell execs env, which execs velmora: the pid stays velmora's.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

VelmoraProcess::~VelmoraProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Wait reaps the killed process, so no zombie remains.
        Wait();
    }
}

Result VelmoraProcess::Wait()
{
    int raw = 0;
    waitpid(pid_, &raw, 0);
    // Cleared, so the destructor will not kill a pid that is gone and could be reused.
    pid_ = -1;
    Result result;
    Decode(raw, result);
    result.out = ReadAll(capture_ / "out");
    result.err = ReadAll(capture_ / "err");
    return result;
}

std::vector<pid_t> VelmoraProcess::Children() const
{
    std::vector<pid_t> children;
    // On Linux, this file lists the direct children of the thread whose task id equals the pid,
    // i.e. the main thread.
    std::istringstream list(ReadAll("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children"));
    for (pid_t child; list >> child;)
        children.push_back(child);
    return children;
}

bool WaitFor(const std::function<bool()>& ready, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
