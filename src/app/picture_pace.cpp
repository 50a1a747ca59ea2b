#include "app/picture_pace.h"

#include <algorithm>
#include <cmath>

PicturePace::PicturePace(int rate, bool onGrid, int64_t originUs)
    : rate(std::max(1, rate)), onGrid(onGrid), originUs(originUs)
{
}

// The first k whose grid time is at or after timeUs.
int64_t PicturePace::GridIndexAtOrAfter(int64_t timeUs) const
{
    if (timeUs <= originUs)
        return 0;
    return ((timeUs - originUs) * rate + 999'999) / 1'000'000;
}

// Rounded up so that grid time k is never before k / rate seconds.
int64_t PicturePace::GridTime(int64_t k) const { return originUs + (k * 1'000'000 + rate - 1) / rate; }

int64_t PicturePace::NextUs(int64_t nowUs) const
{
    if (restarted || lastUs < 0)
        return onGrid ? GridTime(GridIndexAtOrAfter(nowUs)) : nowUs;
    // Played, a picture a refresh: the screen shows no more.
    if (!onGrid)
        return std::max(nowUs, lastUs + 1'000'000 / rate);
    return GridTime(GridIndexAtOrAfter(std::max(nowUs, lastUs + 1)));
}

int PicturePace::Shown(int64_t timeUs)
{
    // A played run falls behind by whole refreshes: count those it skipped.
    if (!onGrid && !restarted && lastUs >= 0) {
        const int64_t refreshes = (timeUs - lastUs) * rate / 1'000'000;
        if (refreshes > 1)
            dropped += refreshes - 1;
    }
    restarted = false;
    lastUs = timeUs;
    ++pictures;
    // On the grid, the slot of the rate's grid from the start of the music
    // nearest the picture's time: one apart from picture to picture.
    const double slot = static_cast<double>(timeUs) * rate / 1e6;
    return static_cast<int>(onGrid ? std::lround(slot) : static_cast<int64_t>(slot));
}
