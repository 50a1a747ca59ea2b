// The recording's capture: a sound listener (handheld/sound_listener.h) that
// follows the virtual clock instead of a device. Before any sound call
// changes what plays, and at every CatchUp, all that is due up to the
// current virtual time is mixed and handed to the sink, so an order jump or
// a stop lands on the sample of the virtual time at which the program made
// it. Time counts from the capture's construction; it listens until it is
// destroyed. Its one owner is the recording.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handheld/sound_listener.h"

constexpr int kCaptureRate = 48000;  // 48 samples a millisecond: frame times fall on samples
using SoundSink = std::function<void(const int16_t* frames, int count)>;  // interleaved stereo

class SoundCapture final : public SoundListener {
public:
    explicit SoundCapture(SoundSink sink);
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    void CatchUp() override;
    int Rate() const override { return kCaptureRate; }
    int ChunkFrames() const override;

    // Stereo frames handed to the sink so far.
    int64_t Frames() const { return frames_; }

private:
    SoundSink sink_;
    uint32_t startTime_ = 0;
    int64_t frames_ = 0;
    std::vector<int16_t> buffer_;
};
