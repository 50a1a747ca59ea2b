#include "app/picture_pace.h"

#include <algorithm>

PicturePace::PicturePace(int rate, bool onGrid) : rate(std::max(1, rate)), onGrid(onGrid) {}

// The first k with k / rate seconds >= timeUs.
int64_t PicturePace::GridIndexAtOrAfter(int64_t timeUs) const
{
    return (timeUs * rate + 999'999) / 1'000'000;
}

int64_t PicturePace::NextUs(int64_t nowUs) const
{
    int64_t from = nowUs;
    if (restarted || lastUs < 0)
        return onGrid ? (GridIndexAtOrAfter(from) * 1'000'000 + rate - 1) / rate : from;
    // Played, a picture a refresh: the screen shows no more.
    if (!onGrid)
        return std::max(from, lastUs + 1'000'000 / rate);
    from = std::max(from, lastUs + 1);
    // Rounded up so that the grid time is never before `from`.
    return (GridIndexAtOrAfter(from) * 1'000'000 + rate - 1) / rate;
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
    return static_cast<int>(timeUs * rate / 1'000'000);
}
