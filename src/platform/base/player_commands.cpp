/*
 * A bounded first-in, first-out queue: pushes beyond 16 waiting commands are dropped, takes remove
 * from the front, and clearing empties it.
 */
#include "platform/base/player_commands.h"

#include <cstddef>
#include <deque>

namespace {

// More than anyone types between two frames.
constexpr size_t kMaxWaiting = 16;

std::deque<PlayerCommand> waiting;

} // namespace

void PushPlayerCommand(PlayerCommand command)
{
    if (waiting.size() < kMaxWaiting)
        waiting.push_back(command);
}

bool TakePlayerCommand(PlayerCommand* command)
{
    if (waiting.empty())
        return false;
    *command = waiting.front();
    waiting.pop_front();
    return true;
}

bool PlayerCommandWaiting() { return !waiting.empty(); }

void ClearPlayerCommands() { waiting.clear(); }
