// The backend interface: what the handheld stand-ins need from the machine
// they run on (a screen, input events, a clock, an audio device), and
// nothing more. One implementation per kind of machine: SDL for a desktop
// (sdl_backend.h), headless for runs without a window (headless_backend.h),
// a web page (web_backend.h) and its audio worklet (worklet_audio_backend.h).
// A backend calls into nothing of the layer but the base (log, exit latch);
// the stand-ins call it through the active backend (handheld/backend_slot.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend/sound_call.h"
#include "platform/base/picture_view.h"

class PlatformBackend {
public:
    // Fills `frames` interleaved stereo int16 frames; called on the audio
    // device's own thread.
    using MixFunction = void (*)(int16_t* out, int frames);

    virtual ~PlatformBackend() = default;

    // The 153600-byte display surface is shown from now on, its picture
    // scaled to the window, and redrawn from it whenever the window needs it.
    virtual void Present(const uint8_t* surface) = 0;
    // A picture of any size is shown from now on instead of the surface,
    // scaled to fit with its aspect kept, and redrawn from its pixels (which
    // stay valid until the next ShowPicture or Present) whenever needed.
    virtual void ShowPicture(const PictureView& picture) = 0;
    // The size in device pixels a picture fills unscaled (the window's or
    // the full screen's drawable); false when the machine shows nothing.
    virtual bool DrawablePixelSize(int* width, int* height) = 0;
    // Pictures a second the screen shows (its refresh rate); 0 when unknown
    // or when the machine shows nothing.
    virtual int RefreshRate() { return 0; }
    virtual void ShowWindow(bool show) = 0;
    // The window's title, where there is one to name.
    virtual void SetTitle(const std::string& /*title*/) {}
    // A short line shown over the picture from now on, fading out within two
    // seconds, or until the next notice replaces it. Drawn over what the
    // window shows, never into the surface or a picture the run writes.
    virtual void ShowNotice(const std::string& /*text*/) {}
    // Whether the run is paused, for a machine that keeps a sign up while
    // it is (the page); the notice says it everywhere.
    virtual void ShowPaused(bool /*paused*/) {}
    // The shell's switch. Ignored when the run asked for a window (the
    // viewer's own toggle still works there).
    virtual void SetFullScreen(bool on) = 0;
    // Drains input: the quit keys and a closed window push into the exit
    // latch, the full-screen keys act at once, and the rest become player
    // commands (base/player_commands.h).
    virtual void PumpEvents() = 0;

    // Milliseconds, an unsigned count that wraps.
    virtual uint32_t Milliseconds() = 0;
    // Lets ms pass; returns early once an exit is requested or a player
    // command waits.
    virtual void Sleep(uint32_t ms) = 0;
    // A virtual clock advances only by Sleep and SetTime; a real one ignores SetTime.
    virtual bool ClockIsVirtual() const = 0;
    virtual void SetTime(uint32_t ms) = 0;

    // Starts an audio device that pulls `mix`, at `preferredRate` if the
    // device takes it, else at the device's own rate. Returns the rate the
    // device runs at, 0 when there is none (or the run is muted or has no
    // device by design).
    virtual int OpenAudio(int preferredRate, MixFunction mix) = 0;
    virtual bool AudioOpen() const = 0;
    // Stops the device; `mix` is not called once this returns.
    virtual void CloseAudio() = 0;

    // True for a device that mixes in a sound layer of its own (the web's
    // audio worklet): it never calls `mix` here, and the sound calls forward
    // to it every call that changes what plays, to be replayed there.
    virtual bool MixesElsewhere() const { return false; }
    virtual void ForwardSoundCall(const SoundCall&) {}

    // A file the viewer asked for (a screenshot) was written at `path`. A
    // machine whose files the viewer cannot reach (the web page) hands it
    // over; on the others it is where the viewer looks already.
    virtual void OfferFile(const std::string& /*path*/) {}
};
