// A soundtrack file: 16-bit PCM WAV, stereo, written through libsndfile.
#pragma once

#include <cstdint>
#include <string>

typedef struct sf_private_tag SNDFILE;

class SoundtrackWriter {
public:
    SoundtrackWriter() = default;
    ~SoundtrackWriter();  // closes a file still open, keeping what was written
    SoundtrackWriter(const SoundtrackWriter&) = delete;
    SoundtrackWriter& operator=(const SoundtrackWriter&) = delete;

    // Creates or truncates `path`. False and *reason set when it cannot.
    bool Open(const std::string& path, int rate, std::string* reason);
    // Appends `count` interleaved stereo frames. False and *reason set when
    // they could not all be written (a full disk, an I/O error, past Fits).
    bool Write(const int16_t* frames, int count, std::string* reason);
    // Completes the header and closes. False and *reason set on failure.
    bool Close(std::string* reason);

    // Whether `count` more frames still fit: a WAV header counts its sizes
    // in 32 bits, so past 4 GiB they would wrap and the file lie about its
    // length.
    bool Fits(int64_t count) const { return frames_ + count <= kMaxFrames; }
    static constexpr int64_t kMaxFrames = (int64_t{UINT32_MAX} - 4096) / 4;  // room for the header

    bool IsOpen() const { return file_ != nullptr; }
    int64_t Frames() const { return frames_; }

private:
    SNDFILE* file_ = nullptr;
    int64_t frames_ = 0;
};
