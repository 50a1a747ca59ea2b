// The web backend (emscripten builds only): the page's canvas is the
// display, its keys reach the exit latch, its clock is the timeline (the
// audio clock while music plays, so a paused or stalled page freezes both
// together), and its audio worklet is the audio device, mixing in a sound
// layer of its own to which the sound calls are forwarded. The page
// (web/site/player.js) supplies the host object these calls reach.
#pragma once

#include <memory>

#include "platform/backend/backend.h"

class WebBackend final : public PlatformBackend {
public:
    explicit WebBackend(bool mute) : mute_(mute) {}
    // Tells the page the run is over (PlatformShutdown), so it can show its
    // start screen again: a run's end does not otherwise reach the page.
    ~WebBackend() override;

    void Present(const uint8_t* surface) override;
    // The page draws the picture at its own size, scaled to the stage, then
    // gets a turn: a remaster that falls behind never sleeps, and the page
    // would otherwise neither paint nor take keys until it caught up.
    void ShowPicture(const PictureView& picture) override;
    // The stage in device pixels, which a picture fills.
    bool DrawablePixelSize(int* width, int* height) override;
    void ShowWindow(bool) override {}
    // The page goes full screen only at the user's request (a browser rule).
    void SetFullScreen(bool) override {}
    // Keys arrive as the page's events, between the program's waits.
    void PumpEvents() override {}

    uint32_t Milliseconds() override;
    // Yields to the page until the clock reaches the deadline (or an exit is
    // asked), so the page keeps drawing and taking keys meanwhile.
    void Sleep(uint32_t ms) override;
    bool ClockIsVirtual() const override { return false; }
    void SetTime(uint32_t) override {}

    // Open when the page started its audio worklet (on the user's first
    // click or key); the worklet mixes at its own rate.
    int OpenAudio(int preferredRate, MixFunction mix) override;
    bool AudioOpen() const override { return audioOpen_; }
    void CloseAudio() override;
    bool MixesElsewhere() const override { return true; }
    void ForwardSoundCall(const SoundCall& call) override;
    // The page shows the notice and its pause sign over the canvas.
    void ShowNotice(const std::string& text) override;
    void ShowPaused(bool paused) override;
    // The page hands the file over as a download.
    void OfferFile(const std::string& path) override;

private:
    bool mute_;
    bool audioOpen_ = false;
};

std::unique_ptr<PlatformBackend> OpenWebBackend(bool mute);
