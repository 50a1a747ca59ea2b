// The SDL backend: one window showing the 320 x 176 picture at the largest
// whole factor that fits, centred on black, full screen or in a window; the
// keyboard and mouse as the viewer's controls (sdl_keys.h); real time; the
// default audio device.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

struct SdlBackendOptions {
    bool window = false;  // start in a window instead of full screen
    int scale = 0;        // window size factor over the picture; 0: the largest that fits the screen
    bool mute = false;    // never open an audio device
    std::string iconPath; // a BMP for the window's icon; none when empty or unreadable
};

// Opens SDL video and the window, still hidden. Null and *error set (one
// line naming the display and the reason) when no display can be reached,
// or when SDL offers only a driver that shows nothing and the user did not
// ask for it.
std::unique_ptr<PlatformBackend> OpenSdlBackend(const SdlBackendOptions& options, std::string* error);

// Whether the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// video driver (SDL_VIDEODRIVER). One that cannot be opened is a fault to
// report; only with none named is there no display at all.
bool DisplayIsNamed();
