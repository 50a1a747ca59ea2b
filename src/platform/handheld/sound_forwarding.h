// The sound calls as the active backend's device replays them when it mixes
// in a sound layer of its own (backend.h: ForwardSoundCall, the page's audio
// worklet): each call that changes what plays is handed on, with the songs
// and streams numbered 1, 2, ... as they are made. Only the program's
// thread uses it.
#pragma once

#include "platform/backend/sound_call.h"

// Whether the mix is made here (false: the device mixes elsewhere, so
// nothing here needs a built player).
bool MixesHere();
// Hands the call just made on to a device that mixes elsewhere.
void ForwardSoundCall(SoundCall::Op op, int handle, int a = 0, int b = 0, int c = 0, const char* name = nullptr);
// The number a handle was given (0: null, or not made here), a new number
// for a handle just made, and forgetting one that was freed.
int HandleNumber(const void* handle);
int NumberNewHandle(const void* handle);
void ForgetHandleNumber(const void* handle);
// Called by ShutdownSound: numbering starts again from 1.
void ResetHandleNumbers();
