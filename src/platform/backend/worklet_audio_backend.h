// The backend of a sound layer that lives inside an audio device: the web
// page's audio worklet runs its own copy of the layer, replays the program's
// sound calls into it (handheld/sound_replay.h) and pulls the mix through
// this backend at the rate the device plays. No display, no keys; its clock
// is the count of frames pulled.
#pragma once

#include "platform/backend/backend.h"

class WorkletAudioBackend final : public PlatformBackend {
public:
    explicit WorkletAudioBackend(int deviceRate) : rate_(deviceRate) {}

    int DeviceRate() const { return rate_; }
    // Called by the device for every block it plays: the mix while the
    // sound layer keeps the device open, silence otherwise.
    void Pull(int16_t* out, int frames);

    void Present(const uint8_t*) override {}
    void ShowPicture(const PictureView&) override {}
    bool DrawablePixelSize(int*, int*) override { return false; }
    void ShowWindow(bool) override {}
    void SetFullScreen(bool) override {}
    void PumpEvents() override {}

    uint32_t Milliseconds() override;
    void Sleep(uint32_t) override {}
    bool ClockIsVirtual() const override { return true; }
    void SetTime(uint32_t) override {}

    // The device plays at its own rate: the layer must ask for that one.
    int OpenAudio(int preferredRate, MixFunction mix) override;
    bool AudioOpen() const override { return mix_ != nullptr; }
    void CloseAudio() override { mix_ = nullptr; }

private:
    int rate_;
    MixFunction mix_ = nullptr;
    uint64_t pulledFrames_ = 0;
};
