// Private to the sound component: the SDL audio device that pulls MixSound.
#pragma once

// Opens the default output at `rate`, stereo 16-bit, and starts it; true
// when a device is open. When none can be opened, says so once per process
// and leaves the run silent.
bool OpenSoundDevice(int rate);
bool SoundDeviceOpen();
// Stops and closes the device; nothing when none is open.
void CloseSoundDevice();
