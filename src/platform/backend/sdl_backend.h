// The SDL backend: one window showing the surface as a 320 x 240 picture,
// scaled by the largest whole factor that fits, centred on black; the
// keyboard and the window's close button as input; real time; the default
// audio device.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

struct SdlBackendOptions {
    bool window = false;  // a resizable window at `scale` instead of full screen
    int scale = 3;        // window size factor
    bool mute = false;    // never open an audio device
};

// Opens SDL video and the window, still hidden. Null and *error set (one
// line naming the thing and the reason) when no display can be reached, or
// when SDL offers only a driver that shows nothing and the user did not ask for it.
std::unique_ptr<PlatformBackend> OpenSdlBackend(const SdlBackendOptions& options, std::string* error);
