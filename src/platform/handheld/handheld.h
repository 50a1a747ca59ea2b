// The handheld stand-ins: the services the demo's program calls, under the
// names it calls them by: the display library, the window and shell
// services, the key-state query, the tick count and sleep, the sound
// library, and the device paths of its data files; besides them, pictures
// rendered at the output's own size. The sound library is split by job: the
// calls (sound.h), the mixer and its state (sound_mixer.h, mixer_state.h),
// the device's played clock (played_clock.h), a listener with a clock of
// its own (sound_listener.h), the forwarding to a device that mixes
// elsewhere (sound_forwarding.h) and the calls' log (sound_call_log.h).
// They reach the machine only through
// the active backend (backend_slot.h) and play files through media. Called
// by the app; frame output and recording read the display surface or the
// picture shown, the clock and the sound mix from here.
#pragma once

#include "platform/handheld/clock.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/keys.h"
#include "platform/handheld/picture.h"
#include "platform/handheld/shell.h"
#include "platform/handheld/sound.h"
