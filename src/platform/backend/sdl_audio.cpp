#include "platform/backend/sdl_audio.h"

#include <SDL2/SDL.h>

#include "platform/base/log.h"

namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;

bool failureReported = false;

void ReportNoDevice()
{
    if (!failureReported)
        PlatformWarn("no audio device (%s); playing without sound", SDL_GetError());
    failureReported = true;
}

} // namespace

void SdlAudioDevice::Fill(void* self, unsigned char* bytes, int length)
{
    static_cast<SdlAudioDevice*>(self)->mix_(reinterpret_cast<int16_t*>(bytes), length / 4);
}

bool SdlAudioDevice::Open(int rate, PlatformBackend::MixFunction mix)
{
    if (device_ != 0)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportNoDevice();
        return false;
    }
    mix_ = mix;
    SDL_AudioSpec want = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = Fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        ReportNoDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    PlatformLog("sound: SDL audio driver %s at %d Hz", SDL_GetCurrentAudioDriver(), rate);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close()
{
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}
