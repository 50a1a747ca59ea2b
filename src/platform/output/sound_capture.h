// The recording's capture clock: from StartSoundCapture on, the sound
// follows the virtual clock instead of a device. Before any sound call
// changes what plays, and at every CatchUpSoundCapture, all that is due up
// to the current virtual time is mixed and handed to the sink, so an order
// jump or a stop lands on the sample of the virtual time at which the
// program made it. Time counts from the StartSoundCapture call.
#pragma once

#include <cstdint>
#include <functional>

constexpr int kCaptureRate = 48000;  // 48 samples a millisecond: frame times fall on samples
using SoundSink = std::function<void(const int16_t* frames, int count)>;  // interleaved stereo

void StartSoundCapture(SoundSink sink);
void CatchUpSoundCapture();
void StopSoundCapture();
// Stereo frames handed to the sink so far.
int64_t CapturedSoundFrames();
