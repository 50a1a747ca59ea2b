// The SDL audio device of the SDL backend: stereo 16-bit at the rate asked
// for, pulling its samples from a mix function on SDL's audio thread.
#pragma once

#include "platform/backend/backend.h"

class SdlAudioDevice {
public:
    ~SdlAudioDevice() { Close(); }

    // Opens the default output at `rate` and starts it; true when a device
    // is open. When none can be opened, says so once per process and leaves
    // the run silent.
    bool Open(int rate, PlatformBackend::MixFunction mix);
    bool IsOpen() const { return device_ != 0; }
    // Stops and closes the device; nothing when none is open.
    void Close();

private:
    // SDL's audio callback: `self` is the device.
    static void Fill(void* self, unsigned char* bytes, int length);

    unsigned device_ = 0;
    PlatformBackend::MixFunction mix_ = nullptr;
};
