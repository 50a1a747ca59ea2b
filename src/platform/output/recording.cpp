#include "platform/output/recording.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/display_layout.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/replace_files.h"
#include "platform/handheld/clock.h"
#include "platform/output/frame_output.h"
#include "platform/output/record_format.h"
#include "platform/output/record_progress.h"
#include "platform/output/sound_capture.h"
#include "platform/output/soundtrack_writer.h"
#include "platform/base/surface_rgb.h"
#include "platform/output/video_recorder.h"

namespace fs = std::filesystem;

namespace {

// A recording stops writing once a signal asks the run to end (or stdout
// was found closed).
bool Interrupted() { return ExitSignal() != 0; }

// Completes "cannot record FILE: ...; nothing was written".
std::string InterruptionOf(int signal)
{
    if (signal == SIGPIPE)
        return "stdout closed";
    return std::string(signal == SIGINT ? "interrupted (" : "terminated (") + SignalName(signal) + ")";
}

struct Session {
    // First, so released last: a second signal waits until every temporary
    // file is gone.
    ExitSignalHold signalHold;
    std::string videoTarget;    // --record FILE, or empty
    std::string audioTarget;    // --audio FILE, or empty
    const RecordFormat* format = nullptr;
    int scale = 1;
    std::string workDir;        // private directory beside the video target
    std::string mixTrackPath;   // the soundtrack ffmpeg adds, in workDir
    std::string audioTemp;      // beside the audio target
    VideoRecorder video{Interrupted};
    SoundtrackWriter mixTrack;
    SoundtrackWriter audioTrack;
    uint32_t startTime = 0;
    std::vector<uint8_t> shown;  // the surface on screen since shownSlot
    std::vector<uint8_t> rgb;    // `shown` as one video frame
    int64_t shownSlot = 0;
    bool failed = false;
    std::string failure;
    RecordProgress progress;
};

std::unique_ptr<Session> session;

// The video frame that begins at a virtual time. A demo run presents frames
// only at whole multiples of 109 ms; any other time is rounded to the
// nearest frame, so the picture never drifts from the sound by more than half
// a frame.
int64_t SlotAt(uint32_t elapsedMs) { return (elapsedMs + kRecordFrameMs / 2) / kRecordFrameMs; }

uint32_t Elapsed() { return ClockNow() - session->startTime; }

// A broken recording ends the run: nothing more it shows can be kept.
void Fail(const std::string& why)
{
    if (!session->failed)
        session->failure = why;
    session->failed = true;
    RequestExit();
}

// The shown surface fills the video frames up to `slot`.
void ShowUntil(int64_t slot)
{
    Session& s = *session;
    if (s.videoTarget.empty() || s.failed || Interrupted() || slot <= s.shownSlot)
        return;
    SurfaceToScaledRgb(s.shown.data(), s.scale, s.rgb.data());
    for (; s.shownSlot < slot; ++s.shownSlot) {
        std::string error;
        const VideoRecorder::Outcome sent = s.video.WriteFrame(s.rgb.data(), &error);
        if (sent == VideoRecorder::Outcome::kInterrupted)
            return;
        if (sent == VideoRecorder::Outcome::kFailed)
            return Fail(error);
    }
}

void TakeSound(const int16_t* frames, int count)
{
    Session& s = *session;
    std::string reason;
    if (s.failed)
        return;
    if (s.mixTrack.IsOpen() && !s.mixTrack.Write(frames, count, &reason))
        return Fail("writing in " + DirectoryOf(s.videoTarget) + ": " + reason);
    if (s.audioTrack.IsOpen() && !s.audioTrack.Write(frames, count, &reason))
        return Fail("writing in " + DirectoryOf(s.audioTarget) + ": " + reason);
}

// What failure messages start with.
std::string Subject(const Session& s)
{
    return s.videoTarget.empty() ? "cannot write " + s.audioTarget : "cannot record " + s.videoTarget;
}

// A target must name a file in an existing directory, and nothing but a
// regular file may be there already (not a directory, a device, a pipe).
// *reason completes "cannot record TARGET: ".
bool CheckTarget(const std::string& path, std::string* reason)
{
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    if ((exists && S_ISDIR(info.st_mode)) || (!path.empty() && path.back() == '/')) {
        *reason = "it is a directory";
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        *reason = "it exists and is not a regular file";
        return false;
    }
    const std::string dir = DirectoryOf(path);
    if (stat(dir.c_str(), &info) != 0) {
        *reason = "directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *reason = dir + " is not a directory";
        return false;
    }
    return true;
}

bool StartVideo(Session& s, std::string* error)
{
    std::string reason;
    if (!CheckTarget(s.videoTarget, &reason)) {
        *error = "cannot record " + s.videoTarget + ": " + reason;
        return false;
    }
    s.format = RecordFormatFor(s.videoTarget);
    if (!s.format) {
        *error = "cannot record " + s.videoTarget + ": the file name must end in " + RecordExtensions();
        return false;
    }
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (ffmpeg.empty()) {
        *error = "cannot record " + s.videoTarget +
                 ": the ffmpeg program is not on PATH (install the ffmpeg package, e.g. "
                 "'sudo apt-get install ffmpeg')";
        return false;
    }
    std::string pattern = TemporaryPatternBeside(s.videoTarget, ".recording");
    if (!mkdtemp(pattern.data())) {
        *error = "cannot record " + s.videoTarget + ": cannot create a file in " + DirectoryOf(s.videoTarget) + ": " +
                 std::strerror(errno);
        return false;
    }
    s.workDir = pattern;
    s.mixTrackPath = s.workDir + "/soundtrack.wav";
    std::string openReason;
    if (!s.mixTrack.Open(s.mixTrackPath, kCaptureRate, &openReason)) {
        *error = "cannot record " + s.videoTarget + ": " + openReason;
        return false;
    }
    s.shown.assign(kDisplayBytes, 0);  // the cleared display, until the first frame
    s.rgb.resize(ScaledRgbBytes(s.scale));
    return s.video.Start(ffmpeg, *s.format, s.workDir, kDisplayWidth * s.scale, kDisplayLines * s.scale, error);
}

bool StartSoundtrack(Session& s, std::string* error)
{
    const std::string& target = s.audioTarget;
    std::string extension = fs::path(target).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".wav") {
        *error = "cannot write " + target + ": the soundtrack is written as WAV; name a file ending in .wav";
        return false;
    }
    std::string reason;
    if (!CheckTarget(target, &reason)) {
        *error = "cannot write " + target + ": " + reason;
        return false;
    }
    std::string pattern = TemporaryPatternBeside(target, ".part");
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot write " + target + ": cannot create a file in " + DirectoryOf(target) + ": " +
                 std::strerror(errno);
        return false;
    }
    // Private until it is finished: the rename gives it its permissions.
    close(fd);
    s.audioTemp = pattern;
    if (!s.audioTrack.Open(s.audioTemp, kCaptureRate, &reason)) {
        *error = "cannot write " + target + ": " + reason;
        return false;
    }
    return true;
}

// Removes every temporary file and puts things back as they were.
void EndSession()
{
    Session& s = *session;
    SetFrameSink(nullptr);
    StopSoundCapture();
    s.video.Abort();
    std::error_code ignored;
    std::string unused;
    if (s.mixTrack.IsOpen())
        s.mixTrack.Close(&unused);
    if (s.audioTrack.IsOpen())
        s.audioTrack.Close(&unused);
    if (!s.workDir.empty())
        fs::remove_all(s.workDir, ignored);
    if (!s.audioTemp.empty())
        fs::remove(s.audioTemp, ignored);
    s.progress.Clear();
    session.reset();
}

std::string SizeOf(const std::string& path)
{
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    return error ? "size unknown" : FormatSize(bytes);
}

// Closes the files, lets ffmpeg finish and gives every file its name. False
// and *reason set when any step fails.
bool Complete(Session& s, std::string* reason)
{
    if (!s.videoTarget.empty() && s.video.FramesWritten() == 0) {
        *reason = "the run showed no frame";
        return false;
    }
    if (s.mixTrack.IsOpen() && !s.mixTrack.Close(reason)) {
        *reason = "writing in " + DirectoryOf(s.videoTarget) + ": " + *reason;
        return false;
    }
    if (s.audioTrack.IsOpen() && !s.audioTrack.Close(reason)) {
        *reason = "writing in " + DirectoryOf(s.audioTarget) + ": " + *reason;
        return false;
    }
    std::vector<Replacement> files;
    if (!s.videoTarget.empty()) {
        s.progress.Stage("finishing the picture, then adding the sound");
        const std::string output = s.workDir + "/recording" + s.format->extension;
        if (s.video.Finish(s.mixTrackPath, output, reason) != VideoRecorder::Outcome::kOk)
            return false;
        files.push_back({output, s.videoTarget});
    }
    if (!s.audioTarget.empty())
        files.push_back({s.audioTemp, s.audioTarget});
    // Both files or neither, and never at the cost of the old ones.
    const ReplaceOutcome replaced = ReplaceAllOrNothing(files);
    if (!replaced.ok) {
        *reason = replaced.failed == 0 && !s.videoTarget.empty()
                      ? "cannot give it its name: " + replaced.reason
                      : "cannot give " + s.audioTarget + " its name: " + replaced.reason;
        return false;
    }
    s.audioTemp.clear();
    return true;
}

// The frame sink: the surface shown from now on, and the sound up to now.
void RecordPresentedFrame(const uint8_t* surface, int framesPresented)
{
    Session& s = *session;
    CatchUpSoundCapture();
    if (!s.videoTarget.empty()) {
        ShowUntil(SlotAt(Elapsed()));
        std::copy(surface, surface + kDisplayBytes, s.shown.begin());
    }
    s.progress.FrameDone(framesPresented);
}

} // namespace

bool StartRecording(const RecordingOptions& options, std::string* error)
{
    if (options.videoPath.empty() && options.audioPath.empty())
        return true;
    session = std::make_unique<Session>();
    Session& s = *session;
    s.videoTarget = options.videoPath;
    s.audioTarget = options.audioPath;
    s.scale = options.scale;
    s.startTime = ClockNow();
    if (!s.videoTarget.empty() && !s.audioTarget.empty() && SameOutputFile(s.videoTarget, s.audioTarget)) {
        *error = "cannot record " + s.videoTarget + ": --audio " + s.audioTarget + " names the same file";
        EndSession();
        return false;
    }
    if ((!s.audioTarget.empty() && !StartSoundtrack(s, error)) || (!s.videoTarget.empty() && !StartVideo(s, error))) {
        EndSession();
        return false;
    }
    StartSoundCapture(TakeSound);
    SetFrameSink(RecordPresentedFrame);
    const std::string what = s.videoTarget.empty() ? "writing " + s.audioTarget : "recording " + s.videoTarget;
    s.progress.Start(what, options.expectedFrames, isatty(STDERR_FILENO) == 1);
    return true;
}

void AbortRecording()
{
    if (session)
        EndSession();
}

RecordingResult FinishRecording()
{
    if (!session)
        return RecordingResult::kNone;
    const ExitSignalHold untilReported;  // a second signal still lets us say why nothing was written
    Session& s = *session;
    CatchUpSoundCapture();
    if (!s.videoTarget.empty())
        ShowUntil(SlotAt(Elapsed()));
    StopSoundCapture();

    std::string reason = s.failure;
    const bool written = !s.failed && ExitSignal() == 0 && Complete(s, &reason);
    // A signal after the files got their names came too late to stop them.
    const int signal = written ? 0 : ExitSignal();
    const std::string subject = Subject(s), ffmpegLog = s.video.FfmpegLog();
    const std::string videoTarget = s.videoTarget, audioTarget = s.audioTarget;
    const int width = kDisplayWidth * s.scale, height = kDisplayLines * s.scale;
    const long long videoMs = s.video.FramesWritten() * kRecordFrameMs;
    const long long audioMs = s.audioTrack.Frames() * 1000 / kCaptureRate;
    EndSession();

    if (signal != 0) {
        PlatformWarn("%s: %s; nothing was written", subject.c_str(), InterruptionOf(signal).c_str());
        return RecordingResult::kInterrupted;
    }
    if (!written) {
        PlatformWarn("%s: %s; nothing was written", subject.c_str(), reason.c_str());
        std::fputs(ffmpegLog.c_str(), stderr);
        return RecordingResult::kFailed;
    }
    if (!videoTarget.empty())
        PlatformWarn("wrote %s (%s, %d x %d, %s)", videoTarget.c_str(), FormatMilliseconds(videoMs).c_str(), width,
                     height, SizeOf(videoTarget).c_str());
    if (!audioTarget.empty())
        PlatformWarn("wrote %s (%s, %s)", audioTarget.c_str(), FormatMilliseconds(audioMs).c_str(),
                     SizeOf(audioTarget).c_str());
    return RecordingResult::kWritten;
}
