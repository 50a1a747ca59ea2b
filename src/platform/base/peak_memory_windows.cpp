/*
 * Reads this process's peak working set in bytes and divides it by 1024 squared; the result is 0
 * when the query fails.
 */
#include "platform/base/peak_memory.h"

#include <windows.h>
#include <psapi.h>

double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}
