#include "platform/output/record_format.h"

#include <algorithm>
#include <cctype>

namespace {

// Pixel art enlarged is flat squares with hard edges, and every frame is
// sent once with its time, so there are no repeats to skip. No B-frames:
// with frames of unequal length they would shift the decoding times and cut
// the last frame short in MP4. A constant quality of 18 keeps the edges
// clean; the presets trade time for size (tools/record-bench.sh measures them).
std::vector<std::string> H264(const char* preset)
{
    return {"-c:v", "libx264", "-preset", preset, "-bf", "0", "-crf", "18"};
}

// The real-time deadline with row threading and four tile columns keeps
// both cores busy; the slower "good" deadline is left to --quality best.
std::vector<std::string> Vp9(const char* deadline, const char* cpuUsed, const char* crf)
{
    return {"-c:v",        "libvpx-vp9", "-crf",   crf, "-b:v", "0", "-deadline", deadline, "-cpu-used", cpuUsed,
            "-row-mt",     "1",          "-tile-columns", "2"};
}

const RecordFormat kFormats[] = {
    {".mp4",
     "mp4",
     "H.264 video, AAC audio",
     {H264("ultrafast"), H264("superfast"), H264("medium")},
     // The fast coder takes a third of the default's time, inaudibly at this rate.
     {"-c:a", "aac", "-b:a", "192k", "-aac_coder", "fast"},
     0.013},
    // FLAC has no encoder delay, so sound and picture both start at 0.
    {".mkv",
     "matroska",
     "H.264 video, FLAC audio",
     {H264("ultrafast"), H264("superfast"), H264("medium")},
     {"-c:a", "flac"},
     0.005},
    {".webm",
     "webm",
     "VP9 video, Opus audio",
     {Vp9("realtime", "8", "18"), Vp9("realtime", "7", "18"), Vp9("good", "4", "24")},
     {"-c:a", "libopus", "-b:a", "160k"},
     0.015},
};

const char* const kQualityNames[] = {"fast", "good", "best"};

} // namespace

bool ParseVideoQuality(const std::string& text, VideoQuality* quality)
{
    for (int i = 0; i < 3; i++) {
        if (text == kQualityNames[i]) {
            *quality = static_cast<VideoQuality>(i);
            return true;
        }
    }
    return false;
}

const char* VideoQualityName(VideoQuality quality) { return kQualityNames[static_cast<int>(quality)]; }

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
