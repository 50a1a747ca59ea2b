/*
 * Hands sound calls on to a backend that mixes elsewhere, and numbers songs and streams so that
 * side can name them. The numbers live in one map keyed by handle address and count up from 1
 * until ResetHandleNumbers.
 */
#include "platform/handheld/sound_forwarding.h"

#include <map>

#include "platform/handheld/backend_slot.h"

namespace {

std::map<const void*, int> handleNumbers;
int lastHandleNumber = 0;

} // namespace

bool MixesHere() { return !ActiveBackend().MixesElsewhere(); }

void ForwardSoundCall(SoundCall::Op op, int handle, int a, int b, int c, const char* name)
{
    PlatformBackend& backend = ActiveBackend();
    if (!backend.MixesElsewhere())
        return;
    SoundCall call;
    call.op = op;
    call.handle = handle;
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.name = name;
    backend.ForwardSoundCall(call);
}

int HandleNumber(const void* handle)
{
    auto it = handleNumbers.find(handle);
    return it == handleNumbers.end() ? 0 : it->second;
}

int NumberNewHandle(const void* handle)
{
    if (!handle)
        return 0;
    // The counter only grows, so an address reused after a free gets a fresh number: after 1 and 2
    // it gets 3.
    handleNumbers[handle] = ++lastHandleNumber;
    return lastHandleNumber;
}

void ForgetHandleNumber(const void* handle) { handleNumbers.erase(handle); }

void ResetHandleNumbers()
{
    handleNumbers.clear();
    lastHandleNumber = 0;
}
