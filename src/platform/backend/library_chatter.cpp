#include "platform/backend/library_chatter.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "platform/base/log.h"

namespace {

void SdlMessage(void*, int category, SDL_LogPriority priority, const char* message)
{
    (void)category;
    (void)priority;
    PlatformLog("SDL: %s", message);
}

void AlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    (void)file;
    (void)line;
    (void)error;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PlatformLog("ALSA: %s: %s", function ? function : "?", text);
}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

} // namespace

void RouteLibraryMessages()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    SDL_LogSetOutputFunction(SdlMessage, nullptr);
    // SDL loads ALSA itself, by the same name, so this reaches the copy it
    // uses; the library stays loaded for the process's life. Without ALSA
    // there is nothing to quiet.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(AlsaMessage);
    }
}
