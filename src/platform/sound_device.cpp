/*
 * Keeps one SDL audio output device (stereo, signed 16-bit, at the rate asked for) whose callback
 * fills each buffer by calling MixSound. The device id is the only state it shares: nonzero means
 * open, so OpenSoundDevice does nothing while a device is open, and CloseSoundDevice sets it back
 * to 0. Any failure to open is warned about at most once per process.
 */
#include "platform/sound_device.h"

#include <SDL2/SDL.h>

#include "platform/platform_internal.h"
#include "platform/sound.h"

namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;

SDL_AudioDeviceID device = 0;
bool failureReported = false;

void FillDeviceBuffer(void*, Uint8* bytes, int length)
{
    // length is in bytes, and a frame is two 16-bit channels, so it is 4 bytes: a 4096-byte buffer
    // gets 1024 frames.
    MixSound(reinterpret_cast<int16_t*>(bytes), length / 4);
}

} // namespace

bool OpenSoundDevice(int rate)
{
    if (device != 0)
        return true;
    // Stops SDL from installing its own signal handlers when the audio subsystem starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (!failureReported)
            PlatformWarn("no audio device (%s); playing without sound", SDL_GetError());
        failureReported = true;
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = FillDeviceBuffer;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        if (!failureReported)
            PlatformWarn("no audio device (%s); playing without sound", SDL_GetError());
        failureReported = true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    PlatformLog("sound: SDL audio driver %s at %d Hz", SDL_GetCurrentAudioDriver(), rate);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool SoundDeviceOpen() { return device != 0; }

void CloseSoundDevice()
{
    if (device == 0)
        return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}
