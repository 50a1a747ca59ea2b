// The viewer's volume: a step per key, said with --verbose. It turns down
// the played music only (handheld/sound_mixer.h); files keep theirs.
#pragma once

constexpr int kVolumeStep = 10;  // percent a key press changes

// The played music `percent` louder (or quieter, below 0), within 0 to 100.
void ChangeVolume(int percent);
