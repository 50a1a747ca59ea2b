// The SDL audio device of the SDL backend: stereo 16-bit at the rate asked
// for where the device takes it, pulling its samples from a mix function on
// SDL's audio thread.
#pragma once

#include "platform/backend/backend.h"

class SdlAudioDevice {
public:
    ~SdlAudioDevice() { Close(); }

    // Opens the default output at `preferredRate`, or at the device's own
    // rate when it takes no other, and starts it; returns the rate, 0 when
    // no device could be opened (said once per process; the run goes on
    // silent).
    int Open(int preferredRate, PlatformBackend::MixFunction mix);
    bool IsOpen() const { return device_ != 0; }
    // Stops and closes the device; nothing when none is open.
    void Close();

private:
    // SDL's audio callback: `self` is the device.
    static void Fill(void* self, unsigned char* bytes, int length);

    unsigned device_ = 0;
    int rate_ = 0;
    PlatformBackend::MixFunction mix_ = nullptr;
};
