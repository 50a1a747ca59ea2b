/*
 * Formats each sound call into one line and sends it to the test's log, when SetSoundCallLog has
 * set one, and to the platform trace.
 */
#include "platform/handheld/sound_call_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/handheld/sound_test_hooks.h"

namespace {
std::vector<std::string>* callLog = nullptr;
} // namespace

void LogSoundCall(const char* format, ...)
{
    // With neither a log nor tracing on, nothing is formatted at all.
    if (!callLog && !PlatformTracing())
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (callLog)
        callLog->push_back(line);
    PlatformLog("%s", line);
}

void SetSoundCallLog(std::vector<std::string>* log) { callLog = log; }
