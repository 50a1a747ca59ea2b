#include "platform/backend/sdl_audio.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/backend/library_chatter.h"
#include "platform/base/log.h"

namespace {

// About 21 ms at 48 kHz: the picture follows the sound to within this.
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
    // An exception must not leave SDL's thread, which would end the
    // program there and then: the device plays silence, and the music is
    // gone for the run (its player is tried once).
    try {
        static_cast<SdlAudioDevice*>(self)->mix_(reinterpret_cast<int16_t*>(bytes), length / 4);
    } catch (const std::bad_alloc&) {
        std::memset(bytes, 0, static_cast<size_t>(length));
        static std::atomic_flag warned = ATOMIC_FLAG_INIT;
        if (!warned.test_and_set())
            PlatformWarn("warning: out of memory while mixing the sound; playing on without music");
    }
}

int SdlAudioDevice::Open(int preferredRate, PlatformBackend::MixFunction mix)
{
    if (device_ != 0)
        return rate_;
    RouteLibraryMessages();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportNoDevice();
        return 0;
    }
    mix_ = mix;
    SDL_AudioSpec want = {};
    want.freq = preferredRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = Fill;
    want.userdata = this;
    SDL_AudioSpec got = {};
    // A device that will not run at the preferred rate is mixed for at its
    // own, so SDL never resamples; format and layout are converted by SDL.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        ReportNoDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    rate_ = got.freq;
    PlatformInfo("sound: SDL audio driver %s, mixing at %d Hz, %d-frame buffer (%.1f ms)", SDL_GetCurrentAudioDriver(),
                 rate_, got.samples, got.samples * 1000.0 / rate_);
    SDL_PauseAudioDevice(device_, 0);
    return rate_;
}

void SdlAudioDevice::Close()
{
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    rate_ = 0;
}
