// The other side of the sound calls: the mix of whatever the program left
// playing, for whoever pulls it (the backend's audio device, or a listener
// with a clock of its own: sound_listener.h), for the live player (pause,
// mute, the device's played position) and for the layer's shutdown. Its
// state is mixer_state.h.
#pragma once

#include <cstdint>

// What the mix runs at, whatever FSOUND_Init is given: the recording's rate,
// and live the device's where it takes it (else the device's own).
constexpr int kPreferredMixRate = 48000;

// Mixes the next `frames` stereo frames of whatever plays into `out`
// (interleaved int16, silence when nothing plays) at the rate FSOUND_Init
// was given. The audio device calls it on its own thread; without a device
// nothing does, so a recording can pull the sound in step with the virtual
// clock.
void MixSound(int16_t* out, int frames);
int SoundMixRate();

// Called by the live player. While paused the mix is silence and nothing
// that plays moves on; resumed, everything goes on from where it stopped.
void PauseSoundMix(bool paused);
bool SoundMixPaused();
// Called by the live player. While muted the mix is silence but what plays
// moves on as if heard, so the music keeps its place on the timeline.
void MuteSoundMix(bool muted);
bool SoundMixMuted();

// Called by the live player: the loudness of what the device plays, 0 to
// kFullVolume percent (clamped). Full volume leaves the mix untouched, so
// whatever records the mix (sound_listener.h) gets the music exactly: only
// a played run is ever turned down.
constexpr int kFullVolume = 100;
void SetSoundVolume(int percent);
int SoundVolume();

// The audio device's clock, for the live player to follow: call
// StartPlayedClock right after the music is started; from the next buffer
// the device asks for, PlayedMicroseconds tells how much of the mix it has
// played since (below 0 until the first buffer is heard), counting only what was mixed while not paused. False when no device
// pulls the mix, or it has not asked for sound for half a second.
// StartPlayedClock is false when no device pulls the mix.
bool StartPlayedClock();
bool PlayedMicroseconds(int64_t* microseconds);

// Called by PlatformShutdown: closes the device and frees whatever the
// program left open.
void ShutdownSound();
