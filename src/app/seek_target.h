// Where the player's seek keys lead: scene starts on the timeline, or the
// frame next to the one shown for a step, kept inside the run's range
// (--scene, --from, --to), whose first frame stands in for the start of a
// scene it cuts.
#pragma once

#include "platform/base/player_commands.h"

// The frame `command` leads to from frame `shown` in a run of frames
// firstFrame to lastFrame; -1 when it leads nowhere in the range (forward
// from the last scene, a scene outside the range).
int SeekTargetInRange(const PlayerCommand& command, int shown, int firstFrame, int lastFrame);
