#include "platform/sound_sources.h"

#include <libopenmpt/libopenmpt.h>

#include "platform/module_header.h"
#include "platform/platform_internal.h"
#include "platform/regular_file.h"

namespace {

constexpr int kRenderChunkFrames = 512;
constexpr int kStreamChunkFrames = 4096;
constexpr int kUnityVolume = 128;
// Far beyond any XM worth playing; keeps a huge file from being read whole.
constexpr size_t kMaxModuleBytes = 64u << 20;

// Next decoded source frame as stereo; false at the end of the stream.
bool NextStreamFrame(SoundStream* stream, float* frame)
{
    int channels = stream->info.channels;
    if (stream->chunkPos >= stream->chunkFrames) {
        sf_count_t got = sf_readf_float(stream->file, stream->chunk.data(), kStreamChunkFrames);
        stream->chunkFrames = got > 0 ? static_cast<int>(got) : 0;
        stream->chunkPos = 0;
        if (stream->chunkFrames == 0)
            return false;
    }
    const float* source = stream->chunk.data() + stream->chunkPos * channels;
    frame[0] = source[0];
    frame[1] = channels > 1 ? source[1] : source[0];
    stream->chunkPos++;
    return true;
}

int32_t ToSample(float value)
{
    float scaled = value * 32767.0f;
    if (scaled > 32767.0f)
        return 32767;
    if (scaled < -32768.0f)
        return -32768;
    return static_cast<int32_t>(scaled);
}

// Order jumps remembered for a player not built yet; past this many, building
// it costs less than remembering more.
constexpr size_t kMaxPendingOrders = 64;

// The player for a module's bytes, or null and *problem set to the library's
// reason.
openmpt_module* CreatePlayer(const std::vector<uint8_t>& data, std::string* problem)
{
    int error = 0;
    const char* errorMessage = nullptr;
    openmpt_module* player = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error,
        &errorMessage, nullptr);
    if (!player) {
        *problem = errorMessage ? errorMessage : "rejected by the player";
        openmpt_free_string(errorMessage);
        return nullptr;
    }
    openmpt_free_string(errorMessage);
    // Without dither the same module always gives the same samples, so a
    // recorded soundtrack is as repeatable as the frames.
    openmpt_module_ctl_set_integer(player, "dither", 0);
    return player;
}

// The library's answer from the headers alone, given the whole file.
bool ProbeAccepts(const std::vector<uint8_t>& data)
{
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data.data(), data.size(), data.size(),
                                     openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                     nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

} // namespace

MusicModule* LoadModule(const std::string& path, bool buildPlayer, std::string* reason, std::string* warning)
{
    FileBytes read = ReadRegularFile(path, kMaxModuleBytes);
    if (!read.error.empty()) {
        *reason = read.error;
        return nullptr;
    }
    if (read.fileSize > kMaxModuleBytes) {
        *reason = "too large for a module (" + std::to_string(read.fileSize) + " bytes)";
        return nullptr;
    }
    std::vector<uint8_t>& data = read.bytes;
    // Our own check first: the library would also accept other formats.
    if (!IsXmHeader(data.data(), data.size())) {
        *reason = "not an XM module (no extended-module header)";
        return nullptr;
    }
    openmpt_module* player = nullptr;
    // A refusal is rare and its reason is shown, so the real build gives it.
    if (buildPlayer || !ProbeAccepts(data)) {
        std::string problem;
        player = CreatePlayer(data, &problem);
        if (!player) {
            *reason = "not a playable module: " + problem;
            return nullptr;
        }
    }
    // The player makes do with a cut-off module (missing parts play silent),
    // so the cut is only reported.
    if (const uint64_t declared = XmDeclaredBytes(data.data(), data.size()); declared > data.size())
        *warning = "module cut short, " + std::to_string(data.size()) + " of at least " +
                   std::to_string(declared) + " bytes; what is missing plays silent";
    auto* module = new MusicModule;
    module->player = player;
    if (!player)
        module->bytes = std::move(data);
    return module;
}

bool BuildModulePlayer(MusicModule* module)
{
    if (module->player)
        return true;
    if (module->buildFailed)
        return false;
    std::string problem;
    module->player = CreatePlayer(module->bytes, &problem);
    std::vector<uint8_t>().swap(module->bytes);
    if (!module->player) {
        // The probe accepted the module, so this is rare: most likely memory ran out.
        module->buildFailed = true;
        PlatformWarn("warning: %s: the music player could not be built (%s); playing without music",
                     module->label.c_str(), problem.c_str());
    } else {
        for (int order : module->pendingOrders)
            openmpt_module_set_position_order_row(module->player, order, 0);
    }
    std::vector<int>().swap(module->pendingOrders);
    return module->player != nullptr;
}

bool ModulePlayerBuilt(const MusicModule* module) { return module->player != nullptr; }

void FreeModule(MusicModule* module)
{
    if (module->player)
        openmpt_module_destroy(module->player);
    delete module;
}

void SetModuleOrder(MusicModule* module, int order)
{
    if (!module->player && !module->buildFailed && module->pendingOrders.size() < kMaxPendingOrders) {
        module->pendingOrders.push_back(order);
        return;
    }
    if (BuildModulePlayer(module))
        openmpt_module_set_position_order_row(module->player, order, 0);
}

int ModuleOrder(MusicModule* module)
{
    return BuildModulePlayer(module) ? openmpt_module_get_current_order(module->player) : -1;
}

void RenderModule(MusicModule* module, int32_t* mix, int frames, int rate)
{
    if (!BuildModulePlayer(module))
        return;  // no player: silence
    int16_t buffer[kRenderChunkFrames * 2];
    while (frames > 0) {
        int chunk = frames < kRenderChunkFrames ? frames : kRenderChunkFrames;
        size_t got = openmpt_module_read_interleaved_stereo(module->player, rate, chunk, buffer);
        if (got == 0)
            return;  // the module has ended: silence from here
        for (size_t i = 0; i < got * 2; i++)
            mix[i] += buffer[i] * module->volume / kUnityVolume;
        mix += got * 2;
        frames -= static_cast<int>(got);
    }
}

SoundStream* OpenStream(const std::string& path, std::string* reason)
{
    // Opened and checked as the module was first: libsndfile would wait on a FIFO.
    if (const FileBytes check = ReadRegularFile(path, 0); !check.error.empty()) {
        *reason = check.error;
        return nullptr;
    }
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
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
    double step = static_cast<double>(stream->info.samplerate) / rate;
    for (int i = 0; i < frames && !stream->ended; i++) {
        float t = static_cast<float>(stream->phase);
        mix[2 * i] += ToSample(stream->current[0] + (stream->next[0] - stream->current[0]) * t);
        mix[2 * i + 1] += ToSample(stream->current[1] + (stream->next[1] - stream->current[1]) * t);
        stream->phase += step;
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
