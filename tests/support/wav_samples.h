// Test support: a sound file's interleaved 16-bit samples through
// libsndfile; empty when it cannot be read.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<int16_t> ReadWav(const std::string& path, SF_INFO* info)
{
    *info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, info);
    if (!file)
        return {};
    std::vector<int16_t> samples(static_cast<size_t>(info->frames) * info->channels);
    sf_readf_short(file, samples.data(), info->frames);
    sf_close(file);
    return samples;
}
