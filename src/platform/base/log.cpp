/*
 * Three stderr levels chosen by two flags: warnings always print, info prints with verbose or
 * trace, and log lines print only with trace. Each level goes through VPrint, which formats the
 * whole message before printing it as one prefixed line.
 */
#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/base/printable.h"

namespace {

bool verbose = false;
bool trace = false;

// Each message is one line whatever the paths and names it quotes hold.
void VPrint(const char* format, va_list args)
{
    va_list counting;
    // The measuring vsnprintf consumes its va_list, so a copy is measured and the original is kept
    // for the real write.
    va_copy(counting, args);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    // A negative length means formatting failed, and the message is dropped.
    if (length < 0)
        return;
    std::string message(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, args);
    // The extra byte held vsnprintf's terminator and is dropped again before printing.
    message.pop_back();
    std::fprintf(stderr, "velmora: %s\n", Printable(std::move(message)).c_str());
}

} // namespace

void PlatformLog(const char* format, ...)
{
    if (!trace)
        return;
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

void PlatformInfo(const char* format, ...)
{
    if (!verbose && !trace)
        return;
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

void PlatformWarn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

void SetPlatformVerbose(bool on) { verbose = on; }

void SetPlatformTrace(bool on) { trace = on; }

bool PlatformVerbose() { return verbose || trace; }

bool PlatformTracing() { return trace; }
