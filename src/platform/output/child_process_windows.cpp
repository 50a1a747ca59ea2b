/*
 * Windows version of the helper-process calls. Programs are found beside the executable or on
 * PATH, and command lines are built with C-runtime quoting. Start makes inheritable handles, sends
 * the child's standard error to a temporary file deleted on close, and starts the child in its own
 * process group. It then wraps the pipe's write end and the message file as C runtime descriptors:
 * Write, ErrorOutput and the destructor work through input_ and errorOutput_, while Wait and Kill
 * use handle_.
 */
#include "platform/output/child_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/host_files.h"
#include "platform/base/program_location.h"

namespace {

// How long a wait goes without asking the interrupt check.
constexpr DWORD kCheckEveryMs = 50;
// A write is cut into pieces this large, the check asked between them.
constexpr size_t kWritePiece = 64 * 1024;

std::wstring Wide(const std::string& text) { return HostPath(text).wstring(); }

// One argument as the C runtime's parser reads it back: quoted when it has
// a space, a tab or a quote, backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring& argument)
{
    // An empty argument is still quoted, so it survives as "" instead of vanishing.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        // Backslashes before a quote are doubled plus one to escape the quote, so a\"b becomes
        // "a\\\"b"; other backslashes stay single.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled so the closing quote is not read as escaped.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

bool IsFile(const std::string& path)
{
    struct stat info;
    return HostStat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string LastError(const char* what)
{
    return std::string(what) + ": Windows error " + std::to_string(GetLastError());
}

} // namespace

std::string FindProgram(const std::string& name)
{
    const std::string file = name + ".exe";
    // Beside the program first: where a release's user puts it.
    const std::string beside = HostName(ProgramDirectory() / HostPath(file));
    // With no known program directory, beside would be a bare relative name, so it is tried only
    // when the directory is known.
    if (!ProgramDirectory().empty() && IsFile(beside))
        return beside;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t start = 0;
    // Unlike the POSIX search, empty entries are skipped, quoted entries lose their quotes, and an
    // unset PATH searches nowhere else.
    while (start < dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
            dir = dir.substr(1, dir.size() - 2);
        if (!dir.empty() && IsFile(dir + "\\" + file))
            return dir + "\\" + file;
        start = end + 1;
    }
    return "";
}

std::string ProgramNotFound(const std::string& name)
{
    return name + ".exe is neither beside velmora.exe nor on PATH (put one beside velmora.exe)";
}

// Exit codes are shown unsigned, so a large code appears as a positive number rather than a
// negative int.
std::string DescribeExit(int status) { return "exit status " + std::to_string(static_cast<unsigned>(status)); }

bool ExitedCleanly(int status) { return status == 0; }

ChildProcess::~ChildProcess()
{
    CloseInput();
    Kill();
    if (errorOutput_ >= 0)
        _close(errorOutput_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool pipeInput, std::string* error)
{
    if (errorOutput_ >= 0)
        _close(errorOutput_);
    errorOutput_ = -1;
    // Handles made with these attributes can pass to the child, because CreateProcessW is called
    // with inheritance on.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    // Its messages go to a file of its own that vanishes when closed.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // GetTempFileNameW with unique 0 creates an empty file, which CREATE_ALWAYS then reopens with
    // delete-on-close.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vel", 0, name) == 0) {
        *error = LastError("cannot make room for its messages");
        return false;
    }
    HANDLE messages = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
    if (messages == INVALID_HANDLE_VALUE) {
        *error = LastError("cannot make room for its messages");
        return false;
    }
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (pipeInput) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 20)) {
            *error = LastError("cannot make a pipe");
            CloseHandle(messages);
            CloseHandle(nothing);
            return false;
        }
        // Our end stays ours.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = pipeInput ? readEnd : nothing;
    start.hStdOutput = nothing;
    start.hStdError = messages;
    std::wstring line;
    for (const std::string& argument : argv)
        line += (line.empty() ? L"" : L" ") + Quoted(Wide(argument));
    PROCESS_INFORMATION process = {};
    // A group of its own, so Ctrl-C at the console reaches only us; no
    // console window of its own either.
    const BOOL started = CreateProcessW(Wide(argv[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                                       CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
    // Saved at once, before the CloseHandle calls below can change the last error.
    const DWORD startError = GetLastError();
    // The child has its own copies of these handles, so ours are closed whether or not it started;
    // on success the pipe's write end and the message file stay open.
    CloseHandle(nothing);
    if (readEnd)
        CloseHandle(readEnd);
    if (!started) {
        if (writeEnd)
            CloseHandle(writeEnd);
        CloseHandle(messages);
        *error = "cannot start " + argv[0] + ": Windows error " + std::to_string(startError);
        return false;
    }
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
    pid_ = static_cast<pid_t>(process.dwProcessId);
    // _open_osfhandle gives the handle to the descriptor, so _close on input_ or errorOutput_
    // closes the handle as well.
    input_ = writeEnd ? _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY) : -1;
    errorOutput_ = _open_osfhandle(reinterpret_cast<intptr_t>(messages), _O_RDONLY | _O_BINARY);
    return true;
}

ChildProcess::Outcome ChildProcess::Write(const void* data, size_t bytes)
{
    const auto* next = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        if (input_ < 0)
            return Outcome::kFailed;
        if (Interrupted())
            return Outcome::kInterrupted;
        // Pieces of at most 64 KiB let the interrupt check run between the blocking WriteFile
        // calls.
        const DWORD piece = static_cast<DWORD>(bytes < kWritePiece ? bytes : kWritePiece);
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(input_)), next, piece, &written, nullptr))
            return Outcome::kFailed;  // the child has stopped reading
        next += written;
        bytes -= written;
    }
    return Outcome::kOk;
}

void ChildProcess::CloseInput()
{
    if (input_ >= 0)
        _close(input_);
    input_ = -1;
}

ChildProcess::Outcome ChildProcess::Wait(int* status)
{
    if (!handle_)
        return Outcome::kFailed;
    for (;;) {
        if (Interrupted())
            return Outcome::kInterrupted;
        const DWORD done = WaitForSingleObject(handle_, kCheckEveryMs);
        if (done == WAIT_TIMEOUT)
            continue;
        // If the wait fails or the exit code cannot be read, status is 1 and the result is
        // kFailed. Either way the handle is released and Running turns false.
        DWORD code = 1;
        const bool known = done == WAIT_OBJECT_0 && GetExitCodeProcess(handle_, &code);
        CloseHandle(handle_);
        handle_ = nullptr;
        pid_ = -1;
        *status = static_cast<int>(code);
        return known ? Outcome::kOk : Outcome::kFailed;
    }
}

std::string ChildProcess::ErrorOutput() const
{
    std::string text;
    if (errorOutput_ < 0)
        return text;
    char buffer[4096];
    long long offset = 0;
    for (;;) {
        // Reading by offset leaves the descriptor's position alone, so each call returns
        // everything written so far.
        const long got = HostReadAt(errorOutput_, buffer, sizeof buffer, offset);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

void ChildProcess::Kill()
{
    if (!handle_)
        return;
    TerminateProcess(handle_, 1);
    // Waits for the process to be gone before its handle is closed and the child stops counting as
    // running.
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
    pid_ = -1;
}
