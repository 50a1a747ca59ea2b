#include "platform/output/video_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/base/display_layout.h"
#include "platform/base/printable.h"
#include "platform/output/raw_frame_stream.h"
#include "platform/base/host_files.h"

namespace {

constexpr int kLogLinesShown = 12;
constexpr const char* kProgressPeriod = "0.25";

// ffmpeg reads anything before a colon as a protocol ("2026-12-13T09:11/",
// "pipe:"): every path goes through its file protocol, so a file it is.
std::string FileUrl(const std::string& path) { return "file:" + path; }

std::vector<std::string> CommonArguments(const std::string& ffmpeg, const std::string& progressFile)
{
    return {ffmpeg, "-hide_banner", "-nostdin",          "-nostats", "-loglevel", "error",
            "-y",   "-progress",    FileUrl(progressFile), "-stats_period", kProgressPeriod};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The last lines of ffmpeg's messages, each on a line of its own, with
// control characters shown as '?'.
std::string LastLines(const std::string& text)
{
    std::istringstream log(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (!line.empty())
            lines.push_back(line);
    std::string tail;
    const size_t first = lines.size() > kLogLinesShown ? lines.size() - kLogLinesShown : 0;
    for (size_t i = first; i < lines.size(); i++)
        tail += "ffmpeg: " + Printable(lines[i]) + "\n";  // it quotes paths and file contents
    return tail;
}

// The enlargement, the colours and the black around the picture, done by
// ffmpeg on the small frames: far cheaper than piping the enlarged frames.
// Nearest neighbour keeps every pixel a square of one colour; the BT.709
// matrix into limited range is declared on the output, so players turn it
// back into the same colours.
std::string SurfaceFilter(const VideoLayout& layout)
{
    const int width = kDisplayWidth * layout.factor, height = layout.lines * layout.factor;
    std::string filter = "scale=w=" + std::to_string(width) + ":h=" + std::to_string(height) +
                         ":flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p";
    if (width != layout.width || height != layout.height)
        filter += ",pad=" + std::to_string(layout.width) + ":" + std::to_string(layout.height) + ":" +
                  std::to_string(layout.left) + ":" + std::to_string(layout.top) + ":color=black";
    return filter;
}

// A picture is already the video's size: only its colours change, in the
// same matrix. Each colour sample averages its own 2 x 2 pixels; the default
// filter reaches further and bleeds colour across hard edges.
const char* const kPictureFilter = "scale=out_color_matrix=bt709:out_range=tv:flags=area,format=yuv420p";

// Plain literals: a global that allocates could fail before main, where no
// error can be reported.
constexpr const char* kColourTags[] = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                       "-color_trc",  "bt709", "-color_range",     "tv"};

std::vector<std::string> ContainerArguments(const RecordFormat& format, const std::string& output)
{
    std::vector<std::string> args;
    if (std::string(format.container) == "mp4")
        args = {"-movflags", "+faststart"};
    Append(args, {"-f", format.container, FileUrl(output)});
    return args;
}

// The value of the last "key=value" line ffmpeg's progress file holds; -1 while there is none.
int64_t LastProgressValue(const std::string& file, const std::string& key)
{
    const int fd = HostOpen(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Each report is a few hundred bytes; the last one is in the tail.
    char buffer[4096];
    const off_t end = lseek(fd, 0, SEEK_END);
    const off_t from = end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
    const long got = HostReadAt(fd, buffer, sizeof buffer, from);
    close(fd);
    if (got <= 0)
        return -1;
    // The file's first line has no newline before it; a line still being
    // written may be cut short, so only whole lines count.
    std::string text = (from == 0 ? "\n" : "") + std::string(buffer, static_cast<size_t>(got));
    text.resize(text.rfind('\n') + 1);
    const size_t at = text.rfind("\n" + key + "=");
    if (at == std::string::npos)
        return -1;
    return std::strtoll(text.c_str() + at + key.size() + 2, nullptr, 10);
}

} // namespace

bool VideoRecorder::Start(const std::string& ffmpeg, const VideoSettings& settings, const std::string& workDir,
                          std::string* error)
{
    settings_ = settings;
    program_ = ffmpeg;
    const VideoLayout& layout = settings.layout;
    output_ = workDir + "/recording" + settings.format->extension;
    encoded_ = settings.soundtrackWav.empty() ? output_ : workDir + "/video.mkv";
    encodeProgress_ = workDir + "/encoding.progress";
    muxProgress_ = workDir + "/muxing.progress";
    const bool pictures = settings.source == VideoSource::kPicture;
    const int width = pictures ? layout.width : kDisplayWidth;
    const int height = pictures ? layout.height : layout.lines;
    const RawPixels pixels = pictures ? kNativeRgbWords : RawPixels::kRgb24;
    frameBytes_ = static_cast<size_t>(width) * static_cast<size_t>(height) *
                  static_cast<size_t>(BytesPerPixel(pixels));
    frames_ = 0;

    std::vector<std::string> args = CommonArguments(ffmpeg, encodeProgress_);
    Append(args, {"-f", "matroska", "-i", "pipe:0", "-map", "0:v"});
    if (settings.constantRate > 0) {
        // Pictures on a fixed grid: each lands on its slot of a constant
        // rate (their millisecond times are within half a slot of it).
        Append(args, {"-fps_mode", "cfr", "-r", std::to_string(settings.constantRate)});
    } else {
        // Each frame keeps its own time: nothing is repeated or dropped.
        Append(args, {"-fps_mode", "passthrough"});
    }
    Append(args, settings.format->VideoCodec(settings.quality));
    Append(args, {"-vf", pictures ? kPictureFilter : SurfaceFilter(layout)});
    args.insert(args.end(), std::begin(kColourTags), std::end(kColourTags));
    if (settings.soundtrackWav.empty())
        Append(args, ContainerArguments(*settings.format, encoded_));
    else
        Append(args, {"-f", "matroska", FileUrl(encoded_)});
    if (!ffmpeg_.Start(args, true, error))
        return false;
    const std::string header = RawFrameStreamHeader(width, height, pixels, settings.stepUs);
    if (ffmpeg_.Write(header.data(), header.size()) == Outcome::kFailed) {
        *error = "ffmpeg stopped reading at once";
        log_ = LastLines(ffmpeg_.ErrorOutput());
        return false;
    }
    return true;
}

VideoRecorder::Outcome VideoRecorder::WriteFrame(const uint8_t* pixels, int64_t timeUs, std::string* error)
{
    const std::string header = RawFrameHeader((timeUs + 500) / 1000, frameBytes_);
    Outcome sent = ffmpeg_.Write(header.data(), header.size());
    if (sent == Outcome::kOk)
        sent = ffmpeg_.Write(pixels, frameBytes_);
    if (sent == Outcome::kOk) {
        frames_++;
        return sent;
    }
    if (sent == Outcome::kInterrupted)
        return sent;
    // ffmpeg stopped reading: it has ended or is about to; its status says why.
    ffmpeg_.CloseInput();
    int status = 0;
    const Outcome waited = ffmpeg_.Wait(&status);
    if (waited != Outcome::kOk)
        return waited;
    return Failed("stopped while encoding", status, error);
}

VideoRecorder::Outcome VideoRecorder::Finish(std::string* error)
{
    ffmpeg_.CloseInput();
    int status = 0;
    Outcome waited = ffmpeg_.Wait(&status);
    if (waited != Outcome::kOk)
        return waited;
    if (!ExitedCleanly(status))
        return Failed("failed while encoding", status, error);
    if (settings_.soundtrackWav.empty())
        return Outcome::kOk;

    std::vector<std::string> args = CommonArguments(program_, muxProgress_);
    Append(args, {"-i", FileUrl(encoded_), "-i", FileUrl(settings_.soundtrackWav), "-map", "0:v", "-map", "1:a", "-c:v", "copy"});
    Append(args, settings_.format->audioCodec);
    Append(args, ContainerArguments(*settings_.format, output_));
    if (!ffmpeg_.Start(args, false, error))
        return Outcome::kFailed;
    waited = ffmpeg_.Wait(&status);
    if (waited != Outcome::kOk)
        return waited;
    if (!ExitedCleanly(status))
        return Failed("failed while adding the sound", status, error);
    return Outcome::kOk;
}

void VideoRecorder::Abort()
{
    ffmpeg_.CloseInput();
    ffmpeg_.Kill();
}

int64_t VideoRecorder::FramesEncoded() const { return LastProgressValue(encodeProgress_, "frame"); }

int64_t VideoRecorder::MillisecondsMuxed() const
{
    const int64_t us = LastProgressValue(muxProgress_, "out_time_us");
    return us < 0 ? -1 : us / 1000;
}

VideoRecorder::Outcome VideoRecorder::Failed(const char* stage, int status, std::string* error)
{
    *error = "ffmpeg " + std::string(stage) + " (" + DescribeExit(status) + ")";
    log_ = LastLines(ffmpeg_.ErrorOutput());
    return Outcome::kFailed;
}
