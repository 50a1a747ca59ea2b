#include "platform/backend/library_chatter.h"

#include <SDL2/SDL.h>

#include "platform/base/log.h"

namespace {

void SdlMessage(void*, int, SDL_LogPriority, const char* message) { PlatformLog("SDL: %s", message); }

} // namespace

void RouteLibraryMessages()
{
    // Only SDL talks here: Windows' sound system keeps its messages.
    SDL_LogSetOutputFunction(SdlMessage, nullptr);
}
