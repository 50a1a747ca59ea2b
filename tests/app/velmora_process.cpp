/*
 * Runs the velmora binary through /bin/sh, either blocking on std::system (RunVelmora) or forked
 * into the background (VelmoraProcess). Each run gets a fresh temporary directory. The command
 * sends stdout and stderr to the files out and err in that directory and reads stdin from
 * /dev/null. After the process ends, both files are read into a Result. RunVelmora deletes the
 * directory right after collecting; VelmoraProcess keeps it until its destructor, which first
 * kills and reaps a process still running.
 */
#include "app/velmora_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string MakeCaptureDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the XXXXXX inside the string's
    // own buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-run-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

std::string Command(const std::vector<std::string>& args, const std::string& environment,
                    const std::string& directory, const std::string& capture)
{
    std::string command;
    if (!directory.empty())
        command += "cd " + Quote(directory) + " && ";
    // The environment text goes in unquoted so it can hold several assignments and env -u options.
    // The directory, the binary and every argument are quoted.
    command += "exec env " + environment + " " + Quote(VelmoraBinary());
    for (const std::string& a : args)
        command += " " + Quote(a);
    command += " >" + Quote(capture + "/out") + " 2>" + Quote(capture + "/err") + " </dev/null";
    return command;
}

int StatusOf(int raw)
{
    // A normal exit with 3 gives 3, and death by SIGKILL (9) gives 137. Any other wait status
    // gives -1.
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

Result Collect(int raw, const std::string& capture)
{
    Result result;
    result.status = StatusOf(raw);
    result.out = ReadAll(capture + "/out");
    result.err = ReadAll(capture + "/err");
    std::error_code ignored;
    fs::remove_all(capture, ignored);
    return result;
}

} // namespace

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so a\nb\n gives the two lines a and b. A last line without a
    // newline is still kept.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string VelmoraBinary()
{
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    return std::string(build ? build : ".") + "/src/velmora";
}

std::string Quote(const std::string& s)
{
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Result RunVelmora(const std::vector<std::string>& args, const std::string& environment, const std::string& directory)
{
    const std::string capture = MakeCaptureDir();
    const int raw = std::system(Command(args, environment, directory, capture).c_str());
    return Collect(raw, capture);
}

VelmoraProcess::VelmoraProcess(const std::vector<std::string>& args, const std::string& environment,
                               const std::string& directory)
    : capture_(MakeCaptureDir())
{
    const std::string command = Command(args, environment, directory, capture_);
    pid_ = fork();
    if (pid_ == 0) {
        // The shell execs env, which execs velmora: the pid stays velmora's.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit with 127 skips the atexit handlers and stream flushes
        // copied from the parent.
        _exit(127);
    }
}

VelmoraProcess::~VelmoraProcess()
{
    if (pid_ > 0) {
        // Killing and then reaping leaves no zombie. Wait also resets pid_, and its Result is
        // dropped.
        kill(pid_, SIGKILL);
        Wait();
    }
    std::error_code ignored;
    fs::remove_all(capture_, ignored);
}

Result VelmoraProcess::Wait()
{
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    Result result;
    result.status = StatusOf(raw);
    result.out = ReadAll(capture_ + "/out");
    result.err = ReadAll(capture_ + "/err");
    return result;
}

std::vector<pid_t> VelmoraProcess::Children() const
{
    std::vector<pid_t> children;
    // Linux lists the main thread's direct children here, separated by spaces. Once Wait has set
    // pid_ to -1, the path does not exist and the list comes back empty.
    std::istringstream list(ReadAll("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children"));
    for (pid_t child; list >> child;)
        children.push_back(child);
    return children;
}

bool WaitFor(const std::function<bool()>& ready, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        // One last check after the deadline, so a condition that turned true during the final 20
        // ms sleep still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
