/*
 * Mixes the sound on the virtual clock instead of a device: each CatchUp mixes every stereo frame
 * due since construction, in chunks of a tenth of a second, and passes them to the sink.
 */
#include "platform/output/sound_capture.h"

#include <algorithm>

#include "platform/handheld/clock.h"
#include "platform/handheld/sound_mixer.h"

namespace {

constexpr int kCaptureChunkFrames = kCaptureRate / 10;
constexpr int kCaptureFramesPerMs = kCaptureRate / 1000;

} // namespace

SoundCapture::SoundCapture(SoundSink sink)
    : sink_(std::move(sink)), startTime_(ClockNow()), buffer_(static_cast<size_t>(kCaptureChunkFrames) * 2)
{
    AttachSoundListener(this);
}

SoundCapture::~SoundCapture()
{
    if (AttachedSoundListener() == this)
        AttachSoundListener(nullptr);
}

int SoundCapture::ChunkFrames() const { return kCaptureChunkFrames; }

void SoundCapture::CatchUp()
{
    // 250 ms after construction makes 12000 frames due, mixed and sent as 4800, 4800 and 2400.
    const int64_t due = static_cast<int64_t>(ClockNow() - startTime_) * kCaptureFramesPerMs;
    while (frames_ < due) {
        const int count = static_cast<int>(std::min<int64_t>(due - frames_, kCaptureChunkFrames));
        MixSound(buffer_.data(), count);
        sink_(buffer_.data(), count);
        frames_ += count;
    }
}
