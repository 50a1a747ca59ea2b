#include "platform/handheld/backend_slot.h"

#include "platform/backend/headless_backend.h"

namespace {
HeadlessBackend builtIn;
PlatformBackend* active = &builtIn;
} // namespace

void UseBackend(PlatformBackend* backend)
{
    if (!backend) {
        // Assigning a fresh object resets the built-in backend's state.
        builtIn = HeadlessBackend();
        backend = &builtIn;
    }
    active = backend;
}

PlatformBackend& ActiveBackend() { return *active; }
