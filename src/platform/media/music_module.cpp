#include "platform/media/music_module.h"

#include <algorithm>
#include <new>

#include <libopenmpt/libopenmpt.h>

#include "platform/base/log.h"
#include "platform/media/module_header.h"
#include "platform/media/regular_file.h"

namespace {

constexpr int kRenderChunkFrames = 512;
constexpr int kUnityVolume = 128;
// Far beyond any XM worth playing; keeps a huge file from being read whole.
constexpr size_t kMaxModuleBytes = 64u << 20;

// Order jumps remembered for a player not built yet; past this many, building
// it costs less than remembering more.
constexpr size_t kMaxPendingOrders = 64;

// How far before a quick seek's time to land, so that a row starts there.
constexpr double kSeekLeadSeconds = 0.25;

// The player for a module's bytes, or null and *problem set to the library's
// reason. Running out of memory is no fault of the module's: it is thrown
// as std::bad_alloc, for the program to say so.
openmpt_module* CreatePlayer(const std::vector<uint8_t>& data, std::string* problem)
{
    int error = 0;
    const char* errorMessage = nullptr;
    openmpt_module* player = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error,
        &errorMessage, nullptr);
    if (!player && error == OPENMPT_ERROR_OUT_OF_MEMORY) {
        openmpt_free_string(errorMessage);
        throw std::bad_alloc();
    }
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
    // Tried once: a player that cannot be built is not tried again on
    // every mix.
    module->buildFailed = true;
    module->player = CreatePlayer(module->bytes, &problem);
    module->buildFailed = module->player == nullptr;
    if (!module->player) {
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

namespace {

// Renders and drops `frames` stereo frames.
void DiscardFrames(openmpt_module* player, int64_t frames, int rate)
{
    int16_t buffer[kRenderChunkFrames * 2];
    while (frames > 0) {
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(frames, kRenderChunkFrames));
        if (openmpt_module_read_interleaved_stereo(player, rate, chunk, buffer) == 0)
            return;  // the song has ended
        frames -= static_cast<int64_t>(chunk);
    }
}

// Renders and drops the straight play's reads from the start up to
// `frames`, making the jump where it falls; a read never crosses the jump.
void DiscardAlong(openmpt_module* player, int64_t frames, const ModuleJump* jump, int rate,
                  const std::vector<int>& pieces)
{
    int16_t buffer[kRenderChunkFrames * 2];
    std::vector<int16_t> large;
    int64_t at = 0;
    bool jumpDone = jump == nullptr || jump->atFrame > frames;
    size_t next = 0;
    int64_t pieceLeft = 0;
    while (at < frames || !jumpDone) {
        if (!jumpDone && at == jump->atFrame) {
            openmpt_module_set_position_order_row(player, jump->order, 0);
            jumpDone = true;
            if (pieces.empty())
                pieceLeft = 0;  // the plain reads start again from the jump
            continue;
        }
        if (pieceLeft == 0)
            pieceLeft = next < pieces.size() ? pieces[next++] : kRenderChunkFrames;
        int64_t count = std::min(pieceLeft, frames - at);
        if (!jumpDone)
            count = std::min(count, jump->atFrame - at);
        int16_t* out = buffer;
        if (count > kRenderChunkFrames) {
            large.resize(static_cast<size_t>(count) * 2);
            out = large.data();
        }
        // A song that has ended stays silent; the jump may still revive it.
        openmpt_module_read_interleaved_stereo(player, rate, static_cast<size_t>(count), out);
        at += count;
        pieceLeft -= count;
    }
}

} // namespace

void SeekModule(MusicModule* module, int64_t frames, const ModuleJump* jump, int rate, bool exact,
                const std::vector<int>& pieces)
{
    const bool jumped = jump && jump->atFrame <= frames;
    if (!module->player) {
        if (module->buildFailed)
            return;
        module->pendingOrders.clear();
        if (jumped)
            module->pendingOrders.push_back(jump->order);
        return;
    }
    if (exact) {
        std::string problem;
        openmpt_module* fresh = CreatePlayer(module->bytes, &problem);
        if (!fresh)
            return;  // refused now, though it was built before: the old player goes on
        openmpt_module_destroy(module->player);
        module->player = fresh;
        DiscardAlong(fresh, frames, jumped ? jump : nullptr, rate, pieces);
        return;
    }
    // The library seeks to a row start, the one at or after the time asked;
    // so ask a little earlier and render the rest of the way.
    double songSeconds = static_cast<double>(frames) / rate;
    double earliest = 0;  // where the song's own course may start from
    if (jumped) {
        earliest = openmpt_module_set_position_order_row(module->player, jump->order, 0);
        songSeconds = earliest + static_cast<double>(frames - jump->atFrame) / rate;
    }
    // Synced, notes begun before the time sound from their right place instead
    // of waiting for the next note; only for this seek, as the order jump
    // must stay the plain one a straight run makes.
    openmpt_module_ctl_set_boolean(module->player, "seek.sync_samples", 1);
    double reached = earliest;
    for (double early = kSeekLeadSeconds; songSeconds - early > earliest; early *= 2) {
        reached = openmpt_module_set_position_seconds(module->player, songSeconds - early);
        if (reached <= songSeconds)
            break;
    }
    // Close after the jump (or the start), the way there is the jump itself.
    if (reached > songSeconds || reached < earliest) {
        if (jumped)
            openmpt_module_set_position_order_row(module->player, jump->order, 0);
        else
            openmpt_module_set_position_seconds(module->player, 0);
        reached = earliest;
    }
    openmpt_module_ctl_set_boolean(module->player, "seek.sync_samples", 0);
    if (reached < songSeconds)
        DiscardFrames(module->player, static_cast<int64_t>((songSeconds - reached) * rate + 0.5), rate);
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
