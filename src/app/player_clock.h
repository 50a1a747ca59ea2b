// The live player's clock: where the run stands on the timeline
// (timeline.h), in microseconds from the start of the music. While an audio
// device plays the music, its played position is the clock, so picture and
// music cannot drift apart; otherwise (muted, no device, or a device that
// stopped) the backend's clock: monotonic with a window, virtual headless,
// where waiting advances it exactly, so headless runs and recordings keep
// their times.
//
// Pacing is against absolute deadlines: after frame n is shown the driver
// waits until the clock reaches FrameTimeMs(n + 1). In a run that keeps up
// no frame is shown for less than its slot (109 ms in the intro, 218 ms in
// the scenes), as the design's floor pace asks; a frame that comes late is
// shown at once and the following ones catch up, so lateness never adds up;
// a run far behind (stopped, in a debugger) re-anchors the timeline at the
// frame it is at instead of racing through frames. Showing a frame takes
// time of its own (a software renderer may need tens of milliseconds to
// fill a large screen); on a real clock the player learns how long from
// the frames shown on time and ends each wait that much early, so frames
// reach the screen at their times.
#pragma once

#include <cstdint>

class PlayerClock {
public:
    // Further behind than this, the timeline is re-anchored.
    static constexpr int64_t kFarBehindMs = 1000;
    // Showing a frame is not expected to take longer than this.
    static constexpr int64_t kMaxLeadUs = 50000;

    enum class Source { kBackend, kAudioDevice };
    enum class WaitEnd { kReached, kCommand, kExit };

    // Called right after the music is started: the timeline's 0 is now.
    // With an audio device it waits (a buffer or two) until the device has
    // begun to play what follows the start.
    void Start();

    // Microseconds on the timeline; frozen while paused.
    int64_t NowUs();
    // The timeline is at `timelineMs` from now on (after a seek), paused or not.
    void Anchor(int64_t timelineMs);
    // When the timeline reaches `timelineUs` at the current anchor, on the
    // followed source's clock (microseconds since Start): a picture's time
    // on the run, which only grows as the run goes on, across seeks and loops.
    int64_t RunUsAt(int64_t timelineUs) const { return anchorSourceUs_ + timelineUs - anchorTimelineUs_; }

    // Waits until the timeline reaches `timelineMs`; returns at once when it
    // already has. Returns early when a player command waits or (on a real
    // clock) an exit is requested. While paused it waits for one of those.
    WaitEnd WaitUntil(int64_t timelineMs) { return WaitUntilUs(timelineMs * 1000); }
    WaitEnd WaitUntilUs(int64_t timelineUs);

    // Pauses or resumes the timeline and the music at the same instant.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    Source FollowedSource() const { return source_; }
    // For the --verbose report: frame shown, and how far its showing was
    // from its time on the timeline.
    void NoteShown(int frame, int64_t timelineMs);
    int LastShownFrame() const { return lastFrame_; }
    int64_t LastShownOffsetUs() const { return lastOffsetUs_; }
    int64_t WorstLateUs() const { return worstLateUs_; }
    int Reanchors() const { return reanchors_; }
    // One --verbose line about the run's timing, when anything was shown.
    void ReportTiming() const;

private:
    // Microseconds of the followed source, which runs only forward.
    int64_t SourceUs();
    int64_t BackendUs();
    void FollowBackend();

    Source source_ = Source::kBackend;
    bool started_ = false;
    bool paused_ = false;
    int64_t anchorTimelineUs_ = 0;  // the timeline at...
    int64_t anchorSourceUs_ = 0;    // ...this reading of the source
    int64_t lastSourceUs_ = 0;
    uint32_t lastTicks_ = 0;        // the backend's last millisecond count
    int64_t backendUs_ = 0;         // its count, widened, since Start
    int lastFrame_ = -1;
    int64_t lastOffsetUs_ = 0;
    int64_t worstLateUs_ = 0;
    int reanchors_ = 0;
    int64_t leadUs_ = 0;
    bool lastWaitSlept_ = false;  // the last wait ended at its deadline, not past it
};
