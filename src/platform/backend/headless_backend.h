// The headless backend: no window, no audio device, a virtual clock that
// starts at 0 and moves only when the program sleeps, so a run is
// deterministic and goes flat out. Tests, benchmarks, recording and CI run on it.
#pragma once

#include "platform/backend/backend.h"

class HeadlessBackend final : public PlatformBackend {
public:
    void Present(const uint8_t*) override {}
    void ShowPicture(const PictureView&) override {}
    bool DrawablePixelSize(int*, int*) override { return false; }
    void ShowWindow(bool) override {}
    void SetFullScreen(bool) override {}
    void PumpEvents() override {}

    uint32_t Milliseconds() override { return time_; }
    void Sleep(uint32_t ms) override { time_ += ms; }
    bool ClockIsVirtual() const override { return true; }
    void SetTime(uint32_t ms) override { time_ = ms; }

    int OpenAudio(int, MixFunction) override { return 0; }
    bool AudioOpen() const override { return false; }
    void CloseAudio() override {}

private:
    uint32_t time_ = 0;
};
