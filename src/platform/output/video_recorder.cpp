#include "platform/output/video_recorder.h"

#include <sys/wait.h>

#include <sstream>
#include <vector>

namespace {

constexpr int kLogLinesShown = 12;

std::vector<std::string> CommonArguments(const std::string& ffmpeg)
{
    return {ffmpeg, "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y"};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The last lines of ffmpeg's messages, each on a line of its own.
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
        tail += "ffmpeg: " + lines[i] + "\n";
    return tail;
}

} // namespace

bool VideoRecorder::Start(const std::string& ffmpeg, const RecordFormat& format, const std::string& workDir,
                          int width, int height, std::string* error)
{
    format_ = &format;
    program_ = ffmpeg;
    workDir_ = workDir;
    frameBytes_ = static_cast<size_t>(width) * height * 3;
    frames_ = 0;

    std::vector<std::string> args = CommonArguments(ffmpeg);
    Append(args, {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                  std::to_string(width) + "x" + std::to_string(height), "-framerate",
                  "1000/" + std::to_string(kRecordFrameMs), "-i", "pipe:0", "-map", "0:v"});
    Append(args, format.videoCodec);
    // Convert with the BT.709 matrix into limited range and say so, so
    // players turn it back into the same colours.
    Append(args, {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-colorspace", "bt709",
                  "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "-f", "matroska",
                  workDir + "/video.mkv"});
    return ffmpeg_.Start(args, true, error);
}

VideoRecorder::Outcome VideoRecorder::WriteFrame(const uint8_t* rgb, std::string* error)
{
    const Outcome sent = ffmpeg_.Write(rgb, frameBytes_);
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

VideoRecorder::Outcome VideoRecorder::Finish(const std::string& soundtrackWav, const std::string& output,
                                             std::string* error)
{
    ffmpeg_.CloseInput();
    int status = 0;
    Outcome waited = ffmpeg_.Wait(&status);
    if (waited != Outcome::kOk)
        return waited;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return Failed("failed while encoding", status, error);

    std::vector<std::string> args = CommonArguments(program_);
    Append(args, {"-i", workDir_ + "/video.mkv", "-i", soundtrackWav, "-map", "0:v", "-map", "1:a", "-c:v", "copy"});
    Append(args, format_->audioCodec);
    if (std::string(format_->container) == "mp4")
        Append(args, {"-movflags", "+faststart"});
    Append(args, {"-f", format_->container, output});
    if (!ffmpeg_.Start(args, false, error))
        return Outcome::kFailed;
    waited = ffmpeg_.Wait(&status);
    if (waited != Outcome::kOk)
        return waited;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return Failed("failed while adding the sound", status, error);
    return Outcome::kOk;
}

void VideoRecorder::Abort()
{
    ffmpeg_.CloseInput();
    ffmpeg_.Kill();
}

VideoRecorder::Outcome VideoRecorder::Failed(const char* stage, int status, std::string* error)
{
    *error = "ffmpeg " + std::string(stage) + " (" + DescribeExit(status) + ")";
    log_ = LastLines(ffmpeg_.ErrorOutput());
    return Outcome::kFailed;
}
