// How far the audio device has played, counted in frames of the mix that
// carried the music (the silence mixed while paused does not count), for
// the live player to follow. The mixer owns one and guards it with its lock
// (mixer_state.h); this class does no locking of its own.
#pragma once

#include <chrono>
#include <cstdint>

class PlayedClock {
public:
    // Counting starts afresh with the next mix. False (and nothing counts)
    // when no device pulls the mix (deviceRate 0).
    bool Start(int deviceRate);
    // Called by every mix of `frames`, heard or (paused) not.
    void CountMix(int frames, bool paused);
    // Microseconds of the music the device has played since the start (below
    // 0 until it asked for the first buffer); false when it is not counting
    // or the device stopped asking for sound.
    bool Microseconds(int64_t* microseconds) const;
    void Reset() { *this = PlayedClock(); }

private:
    using SteadyClock = std::chrono::steady_clock;

    int deviceRate_ = 0;
    bool originPending_ = false;
    bool started_ = false;
    int64_t frames_ = 0;         // mixed since the origin
    int64_t lastMixFrom_ = 0;    // `frames_` when the last mix began
    int lastMixFrames_ = 0;      // what it added (0 while paused)
    int lastMixLength_ = 0;      // frames it filled, counted or not: one device buffer
    SteadyClock::time_point lastMixAt_;
};
