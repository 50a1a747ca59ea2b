/*
 * Adds a signed step to the mixer's volume and logs the level read back.
 */
#include "app/sound_volume.h"

#include "platform/base/log.h"
#include "platform/handheld/sound_mixer.h"

void ChangeVolume(int percent)
{
    SetSoundVolume(SoundVolume() + percent);
    PlatformInfo("sound: volume %d %%", SoundVolume());
}
