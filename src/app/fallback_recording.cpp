#include "app/fallback_recording.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FreeFallbackRecording(const std::string& directory)
{
    std::error_code error;
    const fs::path base = fs::absolute(directory, error);
    if (error)
        return "";
    for (int n = 1; n <= kFallbackRecordingTries; ++n) {
        const fs::path candidate = base / (n == 1 ? std::string("velmora.mp4") : "velmora-" + std::to_string(n) + ".mp4");
        // A link counts as taken even when it leads nowhere: the recording
        // would write through it.
        const fs::file_status status = fs::symlink_status(candidate, error);
        if (status.type() == fs::file_type::not_found)
            return candidate.lexically_normal().string();
        if (error)
            return "";
    }
    return "";
}
