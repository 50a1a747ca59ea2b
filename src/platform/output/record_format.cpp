#include "platform/output/record_format.h"

#include <algorithm>
#include <cctype>

namespace {

// Pixel art enlarged is flat squares with hard edges, and every frame is
// sent once with its time, so there are no repeats to skip. A constant
// quality of 18 keeps the edges clean at every level; the levels trade time
// for size (tools/record-bench.sh measures them). No B-frames: with frames
// of unequal length they would shift the decoding times and cut the last
// frame short in MP4. No deblocking below "best": it softens the edges the
// picture is made of, and costs time.
std::vector<std::string> H264(const char* preset, const char* params = nullptr)
{
    std::vector<std::string> args = {"-c:v", "libx264", "-preset", preset, "-bf", "0", "-crf", "18"};
    if (params)
        args.insert(args.end(), {"-x264-params", params});
    return args;
}

// The real-time deadline with row threading and four tile columns keeps
// both cores busy. Its fastest speed already holds the picture's edges; no
// faster setting does, so "fast" is "good". Tuning for screen content packs
// the flat areas tighter at about a quarter more time.
std::vector<std::string> Vp9(const char* tune = nullptr)
{
    std::vector<std::string> args = {"-c:v",       "libvpx-vp9", "-crf",   "18", "-b:v",         "0",
                                     "-deadline",  "realtime",   "-cpu-used", "8", "-row-mt", "1",
                                     "-tile-columns", "2"};
    if (tune)
        args.insert(args.end(), {"-tune-content", tune});
    return args;
}

const RecordFormat kFormats[] = {
    {".mp4",
     "mp4",
     "H.264 video, AAC audio",
     // CABAC alone takes a fifth off the size for a sixth more time.
     {H264("ultrafast"), H264("ultrafast", "cabac=1"), H264("medium")},
     // The fast coder takes a third of the default's time, inaudibly at this rate.
     {"-c:a", "aac", "-b:a", "192k", "-aac_coder", "fast"},
     0.013},
    // FLAC has no encoder delay, so sound and picture both start at 0.
    {".mkv",
     "matroska",
     "H.264 video, FLAC audio",
     {H264("ultrafast"), H264("ultrafast", "cabac=1"), H264("medium")},
     {"-c:a", "flac"},
     0.005},
    {".webm",
     "webm",
     "VP9 video, Opus audio",
     {Vp9(), Vp9(), Vp9("screen")},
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
