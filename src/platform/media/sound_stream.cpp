/*
 * Plays a decoded sound file into the mix. Source frames are decoded 4096 at a time and folded to
 * stereo. Each output frame is interpolated between the current and next source frame as phase
 * advances by the ratio of source rate to mix rate. RenderStream primes the first two frames
 * lazily, so SeekStream only has to reset the decoding state and the next render starts afresh
 * from the new position.
 */
#include "platform/media/sound_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/media/regular_file.h"
#include "platform/base/host_files.h"

namespace {

constexpr int kStreamChunkFrames = 4096;

// Next decoded source frame as stereo; false at the end of the stream.
bool NextStreamFrame(SoundStream* stream, float* frame)
{
    int channels = stream->info.channels;
    if (stream->chunkPos >= stream->chunkFrames) {
        sf_count_t got = sf_readf_float(stream->file, stream->chunk.data(), kStreamChunkFrames);
        // A read error, which gives a negative count, is treated as the end of the stream, just
        // like zero.
        stream->chunkFrames = got > 0 ? static_cast<int>(got) : 0;
        stream->chunkPos = 0;
        if (stream->chunkFrames == 0)
            return false;
    }
    const float* source = stream->chunk.data() + stream->chunkPos * channels;
    frame[0] = source[0];
    // Mono repeats its one channel on both sides; channels past the second are dropped.
    frame[1] = channels > 1 ? source[1] : source[0];
    stream->chunkPos++;
    return true;
}

int32_t ToSample(float value)
{
    // Values out of range are clamped to 16 bits; inside the range the cast truncates toward zero.
    float scaled = value * 32767.0f;
    if (scaled > 32767.0f)
        return 32767;
    if (scaled < -32768.0f)
        return -32768;
    return static_cast<int32_t>(scaled);
}

} // namespace

SoundStream* OpenStream(const std::string& path, std::string* reason)
{
    // Opened and checked as the module was first: libsndfile would wait on a FIFO.
    if (const FileBytes check = ReadRegularFile(path, 0); !check.error.empty()) {
        *reason = check.error;
        return nullptr;
    }
    SF_INFO info = {};
    const int fd = HostOpen(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    // With SF_TRUE, libsndfile owns fd and sf_close closes it, so this code closes the descriptor
    // itself only when the open fails.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        close(fd);
        *reason = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        *reason = "no audio channels";
        sf_close(file);
        return nullptr;
    }
    auto* stream = new SoundStream;
    stream->file = file;
    stream->info = info;
    stream->chunk.resize(static_cast<size_t>(kStreamChunkFrames) * info.channels);
    return stream;
}

void CloseStream(SoundStream* stream)
{
    sf_close(stream->file);
    delete stream;
}

void RenderStream(SoundStream* stream, int32_t* mix, int frames, int rate)
{
    if (!stream->primed) {
        stream->primed = true;
        if (!NextStreamFrame(stream, stream->current))
            stream->ended = true;
        else if (!NextStreamFrame(stream, stream->next))
            stream->drained = true;
    }
    // For example, a 22050 Hz file mixed at 44100 Hz steps 0.5, so each source frame spans two
    // output frames.
    double step = static_cast<double>(stream->info.samplerate) / rate;
    for (int i = 0; i < frames && !stream->ended; i++) {
        float t = static_cast<float>(stream->phase);
        mix[2 * i] += ToSample(stream->current[0] + (stream->next[0] - stream->current[0]) * t);
        mix[2 * i + 1] += ToSample(stream->current[1] + (stream->next[1] - stream->current[1]) * t);
        stream->phase += step;
        // A step above 1 (source faster than the mix) skips whole source frames here.
        while (stream->phase >= 1.0 && !stream->ended) {
            stream->phase -= 1.0;
            stream->current[0] = stream->next[0];
            stream->current[1] = stream->next[1];
            if (!NextStreamFrame(stream, stream->next)) {
                // The last frame still fades to silence over one span.
                if (stream->drained)
                    stream->ended = true;
                stream->drained = true;
                stream->next[0] = stream->next[1] = 0;
            }
        }
    }
}

void SeekStream(SoundStream* stream, int64_t frames, int rate)
{
    // Converts mix frames to source frames: 44100 frames at 44100 Hz for a 22050 Hz file gives
    // source frame 22050. A position at or past the end parks the decoder there and marks the
    // stream ended, so rendering adds nothing.
    const sf_count_t source = static_cast<sf_count_t>(frames * stream->info.samplerate / rate);
    const bool inside = source < stream->info.frames;
    sf_seek(stream->file, inside ? source : stream->info.frames, SEEK_SET);
    stream->chunkFrames = 0;
    stream->chunkPos = 0;
    stream->phase = 0;
    // Clearing primed makes the next RenderStream read two fresh frames at the new position.
    stream->primed = false;
    stream->drained = !inside;
    stream->ended = !inside;
}
