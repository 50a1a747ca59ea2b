#include "platform/backend/worklet_audio_backend.h"

#include <algorithm>

void WorkletAudioBackend::Pull(int16_t* out, int frames)
{
    if (mix_)
        mix_(out, frames);
    else
        std::fill(out, out + 2 * frames, int16_t{0});
    pulledFrames_ += static_cast<uint64_t>(frames);
}

uint32_t WorkletAudioBackend::Milliseconds()
{
    return static_cast<uint32_t>(pulledFrames_ * 1000 / static_cast<uint64_t>(rate_));
}

int WorkletAudioBackend::OpenAudio(int, MixFunction mix)
{
    // The worklet runs at the page's audio rate, whatever was preferred.
    mix_ = mix;
    return rate_;
}
