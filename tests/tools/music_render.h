// Loading and rendering modules through libopenmpt for the music tests.
#pragma once

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Loads through the C interface so that both the error code and every log
// line are seen; returns null on failure.
inline openmpt_module* LoadModule(const std::vector<uint8_t>& bytes, std::string& log, int& error)
{
    auto collect = [](const char* message, void* user) {
        *static_cast<std::string*>(user) += std::string(message) + "\n";
    };
    error = OPENMPT_ERROR_OK;
    const char* message = nullptr;
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), collect, &log,
                                                             openmpt_error_func_store, nullptr, &error,
                                                             &message, nullptr);
    if (message) {
        log += message;
        openmpt_free_string(message);
    }
    return mod;
}

// Interleaved stereo; stops early if the song ends.
inline std::vector<float> RenderFrames(openmpt::module& mod, int rate, size_t frames)
{
    std::vector<float> out;
    std::vector<float> block(2 * 1024);
    while (frames > 0) {
        size_t want = frames < 1024 ? frames : 1024;
        size_t got = mod.read_interleaved_stereo(rate, want, block.data());
        out.insert(out.end(), block.begin(), block.begin() + 2 * got);
        if (got < want) break;
        frames -= got;
    }
    return out;
}

inline std::vector<float> RenderSeconds(openmpt::module& mod, int rate, double seconds)
{
    return RenderFrames(mod, rate, static_cast<size_t>(seconds * rate));
}

inline double PeakDb(const std::vector<float>& s)
{
    double peak = 0.0;
    for (float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return 20.0 * std::log10(peak);
}

inline double RmsDb(const std::vector<float>& s, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10.0 * std::log10(sum / static_cast<double>(end - begin) + 1e-30);
}
