#include "platform/base/exit_latch.h"

#include <atomic>

#include "platform/base/exit_signals.h"

namespace {

// Lock-free atomics: read and written by handlers on any thread.
std::atomic<int> exitSignal{0};
std::atomic<int> holds{0};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

bool exitRequested = false;

} // namespace

void ExitSignalArrived(int signal)
{
    int none = 0;
    if (exitSignal.compare_exchange_strong(none, signal))
        return;
    // A second signal means the first was not heeded: end the process the
    // default way rather than leave the user stuck, once no temporary file
    // is left behind.
    if (holds.load() > 0) {
        int unset = 0;
        deferredSignal.compare_exchange_strong(unset, signal);
        if (holds.load() > 0)
            return;
    }
    EndBySignal(signal);
}

void RequestExit() { exitRequested = true; }

void RequestExitBySignal(int signal)
{
    int none = 0;
    exitSignal.compare_exchange_strong(none, signal);
}

bool ExitRequested() { return exitSignal.load() != 0 || exitRequested; }

int ExitSignal() { return exitSignal.load(); }

void ResetExitLatch()
{
    exitSignal = 0;
    deferredSignal = 0;
    exitRequested = false;
}

void HoldExitSignals() { holds.fetch_add(1); }

void ReleaseExitSignals()
{
    if (holds.fetch_sub(1) != 1)
        return;
    // A second signal came while files were being written or removed.
    const int deferred = deferredSignal.exchange(0);
    if (deferred != 0)
        EndBySignal(deferred);
}
