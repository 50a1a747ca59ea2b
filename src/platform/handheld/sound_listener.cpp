/*
 * Holds the attached listener in a plain pointer; catching up does nothing while none is attached.
 */
#include "platform/handheld/sound_listener.h"

namespace {
SoundListener* attached = nullptr;
} // namespace

void AttachSoundListener(SoundListener* listener) { attached = listener; }

SoundListener* AttachedSoundListener() { return attached; }

void CatchUpSoundListener()
{
    if (attached)
        attached->CatchUp();
}
