/*
 * Reads this process's peak resident set size from getrusage, in megabytes.
 */
#include "platform/base/peak_memory.h"

#include <sys/resource.h>

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}
