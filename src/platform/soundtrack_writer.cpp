/*
 * Writes interleaved stereo 16-bit frames to a WAV file through libsndfile and counts the frames
 * written. Open must come first: without an open file, Write and Close return false. Close
 * releases the handle even on failure, and it reports an earlier write error before its own.
 */
#include "platform/soundtrack_writer.h"

#include <sndfile.h>

SoundtrackWriter::~SoundtrackWriter()
{
    if (file_)
        sf_close(file_);
}

bool SoundtrackWriter::Open(const std::string& path, int rate, std::string* error)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) {
        *error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    path_ = path;
    frames_ = 0;
    return true;
}

bool SoundtrackWriter::Write(const int16_t* frames, int count, std::string* error)
{
    if (!file_)
        return false;
    const sf_count_t written = sf_writef_short(file_, frames, count);
    // A short write still counts the frames that landed, while a negative result adds nothing.
    frames_ += written > 0 ? written : 0;
    if (written != count) {
        *error = "cannot write " + path_ + ": " + sf_strerror(file_);
        return false;
    }
    return true;
}

bool SoundtrackWriter::Close(std::string* error)
{
    if (!file_)
        return false;
    // The header's sizes are rewritten in place here.
    const int failed = sf_error(file_);
    // The message is taken before sf_close, because the handle is gone afterwards.
    std::string reason = failed ? sf_strerror(file_) : "";
    const int closeError = sf_close(file_);
    file_ = nullptr;
    if (failed || closeError != 0) {
        *error = "cannot write " + path_ + ": " + (failed ? reason : sf_error_number(closeError));
        return false;
    }
    return true;
}
