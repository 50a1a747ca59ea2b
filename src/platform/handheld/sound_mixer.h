// The other side of the sound calls: the mix of whatever the program left
// playing, for the listeners that pull it (the backend's audio device, a
// recording) and for the layer's start-up and shutdown.
#pragma once

#include <cstdint>

// Mixes the next `frames` stereo frames of whatever plays into `out`
// (interleaved int16, silence when nothing plays) at the rate FSOUND_Init
// was given. The audio device calls it on its own thread; without a device
// nothing does, so a recording can pull the sound in step with the virtual
// clock.
void MixSound(int16_t* out, int frames);
int SoundMixRate();

// Called by a recording. While attached, FSOUND_Init mixes at `rate`
// whatever the program asks, opens no audio device, and every call that
// changes what plays first calls `catchUp`, so the change lands on the
// sample of the time at which the program made it.
void AttachSoundCapture(int rate, void (*catchUp)());
void DetachSoundCapture();

// Called by PlatformShutdown: closes the device and frees whatever the
// program left open.
void ShutdownSound();
