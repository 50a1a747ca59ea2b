#include "platform/handheld/played_clock.h"

#include <algorithm>

namespace {

// A device that stops asking for sound (unplugged, its server gone) no
// longer tells the time after this long.
constexpr auto kDeviceSilentLimit = std::chrono::milliseconds(500);

} // namespace

bool PlayedClock::Start(int deviceRate)
{
    Reset();
    deviceRate_ = deviceRate;
    originPending_ = deviceRate != 0;
    return originPending_;
}

void PlayedClock::CountMix(int frames, bool paused)
{
    const auto now = SteadyClock::now();
    if (originPending_) {
        const int rate = deviceRate_;
        Reset();
        deviceRate_ = rate;
        started_ = true;
    }
    lastMixAt_ = now;
    lastMixFrom_ = frames_;
    lastMixLength_ = frames;
    lastMixFrames_ = paused ? 0 : frames;
    frames_ += lastMixFrames_;
}

bool PlayedClock::Microseconds(int64_t* microseconds) const
{
    if (deviceRate_ == 0 || (!started_ && !originPending_))
        return false;
    if (!started_) {
        // The first buffer after the origin has not been asked for yet.
        *microseconds = -1;
        return true;
    }
    const auto now = SteadyClock::now();
    if (now - lastMixAt_ > kDeviceSilentLimit)
        return false;
    // The device plays one buffer while the next is mixed: what is heard now
    // is a buffer behind the last mix, moving on with the clock in between.
    const int64_t since = std::chrono::duration_cast<std::chrono::microseconds>(now - lastMixAt_).count();
    const int64_t mixed = lastMixFrom_ * 1000000 / deviceRate_;
    const int64_t advanced = std::min<int64_t>(since, int64_t{lastMixFrames_} * 1000000 / deviceRate_);
    const int64_t buffer = int64_t{lastMixLength_} * 1000000 / deviceRate_;
    *microseconds = mixed + advanced - buffer;
    return true;
}
