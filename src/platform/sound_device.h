// Private to the sound component: the SDL audio device that pulls MixSound.
#pragma once

// Opens the default output at `rate`, stereo 16-bit, and starts it. When no
// device can be opened, says so once per process and leaves the run silent.
void OpenSoundDevice(int rate);
// Stops and closes the device; nothing when none is open.
void CloseSoundDevice();
