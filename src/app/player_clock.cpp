#include "app/player_clock.h"

#include <algorithm>

#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/player_commands.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/sound_mixer.h"

namespace {

// Real time is waited out in short slices, so commands, window events and a
// clock that is not the system's are all heeded promptly.
constexpr uint32_t kWaitSliceMs = 5;
// The device takes a buffer or two to start; past this it is not playing.
constexpr uint32_t kDeviceStartLimitMs = 500;

constexpr int64_t kUsPerMs = 1000;

} // namespace

int64_t PlayerClock::BackendUs()
{
    // Unsigned differences: the millisecond count may wrap.
    const uint32_t ticks = ClockNow();
    backendUs_ += int64_t{static_cast<uint32_t>(ticks - lastTicks_)} * kUsPerMs;
    lastTicks_ = ticks;
    return backendUs_;
}

void PlayerClock::FollowBackend()
{
    const int64_t timeline = NowUs();
    source_ = Source::kBackend;
    lastSourceUs_ = BackendUs();
    anchorTimelineUs_ = timeline;
    anchorSourceUs_ = lastSourceUs_;
}

int64_t PlayerClock::SourceUs()
{
    if (source_ == Source::kAudioDevice) {
        int64_t played = 0;
        if (PlayedMicroseconds(&played)) {
            lastSourceUs_ = std::max(lastSourceUs_, played);
            return lastSourceUs_;
        }
        PlatformInfo("timing: the audio device stopped playing; following the system clock");
        FollowBackend();
    }
    lastSourceUs_ = BackendUs();
    return lastSourceUs_;
}

void PlayerClock::Start()
{
    started_ = true;
    paused_ = false;
    lastTicks_ = ClockNow();
    backendUs_ = 0;
    anchorTimelineUs_ = 0;
    int64_t played = 0;
    if (StartPlayedClock()) {
        source_ = Source::kAudioDevice;
        // The picture starts with the sound the listener hears, not the
        // sound that is only being mixed.
        const uint32_t start = ClockNow();
        while (PlayedMicroseconds(&played) && played < 0 && !ExitRequested()) {
            if (ClockNow() - start >= kDeviceStartLimitMs) {
                source_ = Source::kBackend;
                break;
            }
            SleepMs(1);
        }
    } else {
        source_ = Source::kBackend;
    }
    lastSourceUs_ = source_ == Source::kAudioDevice ? std::max<int64_t>(played, 0) : BackendUs();
    anchorSourceUs_ = lastSourceUs_;
    PlatformInfo("timing: following the %s", source_ == Source::kAudioDevice ? "audio device's clock"
                                             : ClockIsVirtual()               ? "virtual clock"
                                                                              : "system's monotonic clock");
}

int64_t PlayerClock::NowUs()
{
    if (!started_ || paused_)
        return anchorTimelineUs_;
    return anchorTimelineUs_ + (SourceUs() - anchorSourceUs_);
}

void PlayerClock::Anchor(int64_t timelineMs)
{
    anchorSourceUs_ = started_ ? SourceUs() : 0;
    anchorTimelineUs_ = timelineMs * kUsPerMs;
}

void PlayerClock::SetPaused(bool paused)
{
    if (paused == paused_)
        return;
    if (paused) {
        anchorTimelineUs_ = NowUs();
        paused_ = true;
    } else {
        paused_ = false;
        anchorSourceUs_ = SourceUs();
    }
    // The device's clock counts only the music it plays, so it stops and
    // starts with the music; the timeline's anchor keeps them together.
    PauseSoundMix(paused);
    PlatformInfo("timing: %s at %.3f s", paused ? "paused" : "resumed", anchorTimelineUs_ / 1e6);
}

PlayerClock::WaitEnd PlayerClock::WaitUntilUs(int64_t target)
{
    lastWaitSlept_ = false;
    for (;;) {
        // A virtual clock gives the last frame its whole time even when the
        // run ends after it (--exit-after): a recording shows it that long.
        if (ExitRequested() && !ClockIsVirtual())
            return WaitEnd::kExit;
        if (PlayerCommandWaiting())
            return WaitEnd::kCommand;
        uint32_t sleepMs = kWaitSliceMs;
        if (!paused_) {
            const int64_t now = NowUs();
            const int64_t late = now - target;
            if (now >= target - leadUs_) {
                if (late > kFarBehindMs * kUsPerMs) {
                    PlatformInfo("timing: %.3f s behind at %.3f s; going on from there", late / 1e6, target / 1e6);
                    Anchor(target / kUsPerMs);
                    reanchors_++;
                }
                return WaitEnd::kReached;
            }
            // A virtual clock lands on the deadline exactly.
            const int64_t early = target - leadUs_ - now;
            const uint32_t remainingMs = static_cast<uint32_t>((early + kUsPerMs - 1) / kUsPerMs);
            sleepMs = ClockIsVirtual() ? remainingMs : std::min(remainingMs, kWaitSliceMs);
        }
        SleepMs(sleepMs);
        lastWaitSlept_ = true;
    }
}

void PlayerClock::NoteShown(int frame, int64_t timelineMs)
{
    lastFrame_ = frame;
    lastOffsetUs_ = NowUs() - timelineMs * kUsPerMs;
    worstLateUs_ = std::max(worstLateUs_, lastOffsetUs_);
    // Only a frame whose wait ended on time tells how long showing takes; a
    // quarter of each error is taken up, so one slow frame moves it little.
    if (lastWaitSlept_ && !paused_ && !ClockIsVirtual())
        leadUs_ = std::clamp(leadUs_ + lastOffsetUs_ / 4, int64_t{0}, kMaxLeadUs);
    lastWaitSlept_ = false;
    PlatformLog("timing: frame %d shown %+.1f ms from its time", frame, lastOffsetUs_ / 1e3);
}

void PlayerClock::ReportTiming() const
{
    if (lastFrame_ < 0)
        return;
    PlatformInfo("timing: frame %d shown %+.1f ms from its time on the timeline (%s); latest frame %.1f ms late; "
                 "%d re-anchors; waits end %.1f ms early for the time showing a frame takes",
                 lastFrame_, lastOffsetUs_ / 1e3,
                 source_ == Source::kAudioDevice ? "audio device's clock"
                 : ClockIsVirtual()              ? "virtual clock"
                                                 : "system's monotonic clock",
                 worstLateUs_ / 1e3, reanchors_, leadUs_ / 1e3);
}
