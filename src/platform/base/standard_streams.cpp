#include "platform/base/standard_streams.h"
#include "platform/base/host_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool closedAtStart[3] = {};

} // namespace

void KeepStandardDescriptorsOpen(const char* program)
{
    for (int descriptor = 0; descriptor <= 2; descriptor++) {
        if (HostDescriptorIsOpen(descriptor))
            continue;
        // open() returns the lowest free descriptor, which is this one.
        const int opened = HostOpen(HostNullDevice(), descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) {
            // Without /dev/null the guarantee cannot be given; running on would
            // let a file take the descriptor.
            if (descriptor != 2)
                std::fprintf(stderr, "%s: cannot open /dev/null for a closed standard descriptor\n", program);
            std::_Exit(1);
        }
        closedAtStart[descriptor] = true;
    }
}

bool StandardDescriptorWasClosed(int descriptor)
{
    return descriptor >= 0 && descriptor <= 2 && closedAtStart[descriptor];
}

namespace {

bool Deliver(const char* program, int error)
{
    if (error == 0 && std::fflush(stdout) != 0)
        error = errno;
    else if (error == 0 && std::ferror(stdout))
        error = EIO;  // met by an earlier write, whose errno is gone
    if (error == 0)
        return true;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
    return false;
}

} // namespace

bool WriteStdout(const char* program, const std::string& text)
{
    const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    return Deliver(program, written == text.size() ? 0 : errno);
}

bool StdoutDelivered(const char* program) { return Deliver(program, 0); }
