/*
 * Writes a 16-bit stereo WAV through libsndfile on a descriptor it opens itself, counting accepted
 * frames so Fits can refuse what a 32-bit WAV header cannot describe. Reasons come back as one
 * line without libsndfile's system-error prefix and final period. The order is Open, any number of
 * Write, then Close.
 */
#include "platform/output/soundtrack_writer.h"
#include "platform/base/host_files.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// libsndfile words a system error as "System error : <strerror>."; the
// reason alone reads better in our messages.
std::string Reason(SNDFILE* file)
{
    std::string text = sf_strerror(file);
    const std::string prefix = "System error : ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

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
    // Opened here so ffmpeg, started while it is open, does not inherit it.
    const int fd = HostOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // SF_TRUE makes sf_close close the descriptor as well.
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file_) {
        close(fd);
        *error = Reason(nullptr);
        return false;
    }
    frames_ = 0;
    return true;
}

bool SoundtrackWriter::Write(const int16_t* frames, int count, std::string* error)
{
    if (!file_)
        return false;
    if (!Fits(count)) {
        *error = "past 4 GiB, more than a WAV file can hold";
        return false;
    }
    const sf_count_t written = sf_writef_short(file_, frames, count);
    // A short write still counts the frames that did go out, so Frames and Fits match the file.
    frames_ += written > 0 ? written : 0;
    if (written != count) {
        *error = Reason(file_);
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
    // The reason is taken before sf_close, after which the handle is gone.
    std::string reason = failed ? Reason(file_) : "";
    const int closeError = sf_close(file_);
    file_ = nullptr;
    if (failed || closeError != 0) {
        *error = failed ? reason : sf_error_number(closeError);
        return false;
    }
    return true;
}
