// When the remaster's pictures are shown between the timeline's frames. Files
// (--frames, --checksums, recordings) take a picture at every 1/fps second
// of the timeline from the run's first frame, whose exact time is the first
// picture's, numbered by the nearest slot of that rate from the start of the
// music, so they are the same on any machine. A played run shows the timeline as it is at each refresh of
// the screen: a picture shown at time t shows the scene at t, and a refresh
// the machine could not fill is counted as dropped, never made up later.
#pragma once

#include <cstdint>

class PicturePace {
public:
    // `onGrid`: pictures at fixed times, `rate` a second from originUs on;
    // otherwise pictures at whatever time is now, `rate` (the screen's
    // refresh) apart at most.
    PicturePace(int rate, bool onGrid, int64_t originUs = 0);

    // The time of the next picture at or after `nowUs`: on the grid the next
    // grid time after the last picture's, played a refresh after the last
    // picture at the soonest.
    int64_t NextUs(int64_t nowUs) const;
    // The picture at `timeUs` was shown: its number (the grid's index, or
    // the refresh it fell on).
    int Shown(int64_t timeUs);
    // After a seek or a switch of picture: the next picture may lie before
    // the last one, and the gap to it drops nothing.
    void Restart() { restarted = true; }

    int Rate() const { return rate; }
    int64_t Pictures() const { return pictures; }
    int64_t Dropped() const { return dropped; }

private:
    int64_t GridIndexAtOrAfter(int64_t timeUs) const;
    int64_t GridTime(int64_t k) const;

    const int rate;
    const bool onGrid;
    const int64_t originUs;
    int64_t lastUs = -1;
    bool restarted = true;
    int64_t pictures = 0;
    int64_t dropped = 0;
};
