// The device's side of forwarded sound calls (backend/sound_call.h): an
// audio device that mixes in a sound layer of its own replays the program's
// calls here, in the order they were made, and pulls the mix (sound_mixer.h).
// Called by the web page's audio worklet entry; tests replay natively.
#pragma once

#include "platform/backend/sound_call.h"

// Makes the call on this layer's own handles: a call that makes a song or a
// stream files what it returns under the call's number, later calls find it
// there. FSOUND_Init mixes at `deviceRate`, the rate the device plays at,
// whatever rate the program asked for.
void ReplaySoundCall(const SoundCall& call, int deviceRate);

// Forgets the numbered handles; called when the device starts afresh.
void ResetSoundReplay();
