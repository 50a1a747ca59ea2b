#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool verbose = false;

void VPrint(const char* format, va_list args)
{
    std::fputs("velmora: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

} // namespace

void PlatformLog(const char* format, ...)
{
    if (!verbose)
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

bool PlatformVerbose() { return verbose; }
