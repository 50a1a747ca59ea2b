// A sound file played as a stream: decoded by libsndfile and linearly
// resampled to the mix rate. The fallback when the music is no module.
// Called by the sound calls (handheld/sound.cpp) under their lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

struct SoundStream {
    SNDFILE* file = nullptr;
    SF_INFO info = {};
    bool playing = false;
    bool drained = false;  // the decoder has no more frames
    bool ended = false;    // and the last one has been played
    std::vector<float> chunk;  // decoded frames, info.channels each
    int chunkFrames = 0;
    int chunkPos = 0;
    float current[2] = {0, 0};  // the two source frames the output lies between
    float next[2] = {0, 0};
    double phase = 0;           // position between current and next, 0 to 1
    bool primed = false;
};

// Null and *reason set when libsndfile cannot decode the file.
SoundStream* OpenStream(const std::string& path, std::string* reason);
void CloseStream(SoundStream* stream);
// Moves the stream to `frames` stereo frames after its start at `rate`.
void SeekStream(SoundStream* stream, int64_t frames, int rate);
// Adds `frames` stereo frames of the stream at `rate` to `mix`.
void RenderStream(SoundStream* stream, int32_t* mix, int frames, int rate);
