#include "platform/output/sound_capture.h"

#include <algorithm>
#include <vector>

#include "platform/handheld/clock.h"
#include "platform/handheld/sound_mixer.h"

namespace {

constexpr int kCaptureChunkFrames = kCaptureRate / 10;
constexpr int kCaptureFramesPerMs = kCaptureRate / 1000;

// Only the program's thread touches it: no audio device runs while a
// capture is attached.
struct Capture {
    bool on = false;
    SoundSink sink;
    uint32_t startTime = 0;
    int64_t frames = 0;
    std::vector<int16_t> buffer;
} capture;

} // namespace

void StartSoundCapture(SoundSink sink)
{
    capture.on = true;
    capture.sink = std::move(sink);
    capture.startTime = ClockNow();
    capture.frames = 0;
    capture.buffer.resize(static_cast<size_t>(kCaptureChunkFrames) * 2);
    AttachSoundCapture(kCaptureRate, kCaptureChunkFrames, CatchUpSoundCapture);
}

void CatchUpSoundCapture()
{
    if (!capture.on)
        return;
    const int64_t due = static_cast<int64_t>(ClockNow() - capture.startTime) * kCaptureFramesPerMs;
    while (capture.frames < due) {
        const int count = static_cast<int>(std::min<int64_t>(due - capture.frames, kCaptureChunkFrames));
        MixSound(capture.buffer.data(), count);
        capture.sink(capture.buffer.data(), count);
        capture.frames += count;
    }
}

void StopSoundCapture()
{
    if (capture.on)
        DetachSoundCapture();
    capture.on = false;
    capture.sink = nullptr;
}

int64_t CapturedSoundFrames() { return capture.frames; }
