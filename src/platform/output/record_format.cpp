#include "platform/output/record_format.h"

#include <algorithm>
#include <cctype>

namespace {

// H.264 at a quality that keeps the enlarged pixels' edges clean.
const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "medium", "-crf", "18"};

const RecordFormat kFormats[] = {
    {".mp4", "mp4", "H.264 video, AAC audio", kH264, {"-c:a", "aac", "-b:a", "192k"}},
    // FLAC has no encoder delay, so sound and picture both start at 0.
    {".mkv", "matroska", "H.264 video, FLAC audio", kH264, {"-c:a", "flac"}},
    {".webm", "webm", "VP9 video, Opus audio",
     {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1"},
     {"-c:a", "libopus", "-b:a", "160k"}},
};

} // namespace

const RecordFormat* RecordFormatFor(const std::string& path)
{
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return nullptr;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const RecordFormat& format : kFormats)
        if (extension == format.extension)
            return &format;
    return nullptr;
}

const char* RecordExtensions() { return ".mp4, .mkv or .webm"; }
