#include "platform/backend/display_drivers.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace {

bool SetEnvironmentValue(const char* name) { return SDL_getenv(name) && *SDL_getenv(name); }

} // namespace

std::vector<std::pair<const char*, std::string>> DisplayDrivers()
{
    std::vector<std::pair<const char*, std::string>> tries;
    if (SetEnvironmentValue("DISPLAY"))
        tries.push_back({"x11", std::string("display \"") + SDL_getenv("DISPLAY") + "\""});
    if (SetEnvironmentValue("WAYLAND_DISPLAY")) {
        const std::string wayland = std::string("Wayland display \"") + SDL_getenv("WAYLAND_DISPLAY") + "\"";
        // A socket name is looked up in the runtime directory; without one
        // the library would only complain on stderr.
        if (SDL_getenv("WAYLAND_DISPLAY")[0] != '/' && !SetEnvironmentValue("XDG_RUNTIME_DIR"))
            tries.push_back({nullptr, wayland + " (XDG_RUNTIME_DIR is not set)"});
        else
            tries.push_back({"wayland", wayland});
    }
    // The console of a machine without a desktop.
    if (tries.empty())
        tries.push_back({"kmsdrm", std::string()});
    return tries;
}

void UnsetEnvironmentValue(const char* name) { unsetenv(name); }
