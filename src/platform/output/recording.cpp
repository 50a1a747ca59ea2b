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
#include "platform/output/stale_recordings.h"
#include "platform/base/surface_rgb.h"
#include "platform/output/video_recorder.h"
#include "platform/base/host_files.h"

namespace fs = std::filesystem;

namespace {

// A recording stops writing once a signal asks the run to end (or stdout
// was found closed).
bool Interrupted() { return ExitSignal() != 0; }

void ShowProgress(bool now = false);

// Asked by the encoder process every 50 ms while a write or a wait on ffmpeg
// blocks, which is most of a recording's time: the progress line moves on.
bool InterruptedWhileEncoding()
{
    ShowProgress();
    return Interrupted();
}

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
    VideoLayout layout;
    VideoQuality quality = VideoQuality::kGood;
    bool silentVideo = false;
    std::string ffmpeg;         // the program's path
    std::string workDir;        // private directory beside the video target
    int workDirLock = -1;       // held while workDir lives (stale_recordings.h)
    std::string mixTrackPath;   // the soundtrack ffmpeg adds, in workDir
    std::string audioTemp;      // beside the audio target
    VideoRecorder video{InterruptedWhileEncoding};
    SoundtrackWriter mixTrack;
    SoundtrackWriter audioTrack;
    uint32_t startTime = 0;
    bool videoStarted = false;   // ffmpeg runs, taking frames of `source`
    VideoSource source = VideoSource::kSurface;
    std::vector<uint8_t> shown;  // the surface or the picture's words on screen since shownFromUs
    std::vector<uint8_t> rgb;    // the sent lines of a shown surface, as RGB
    int64_t shownFromUs = 0;     // on the video's time, from the recording's start
    int64_t stepUs = 0;
    int constantRate = 0;
    // The app's times less this are the video's, once the first timed
    // picture set it.
    bool timesAnchored = false;
    int64_t timeOffsetUs = 0;
    int expectedFrames = 0;
    int presented = 0;
    bool finishing = false;      // the run is over; ffmpeg finishes the video
    double muxStartSeconds = 0;  // when the sound pass first reported
    int64_t muxFirstMs = -1;     // and how far it was then
    bool failed = false;
    std::string failure;
    RecordProgress progress;
    // The music, mixed as virtual time passes; none for a silent video alone.
    std::unique_ptr<SoundCapture> capture;
};

std::unique_ptr<Session> session;

uint32_t Elapsed() { return ClockNow() - session->startTime; }

int64_t ElapsedUs() { return int64_t{Elapsed()} * 1000; }

// The video's time of a picture shown from `shownFromUs` on the app's
// clock: the first timed picture lines that clock up with the virtual
// clock, whose time the sound follows.
int64_t VideoTimeOf(int64_t shownFromUs)
{
    Session& s = *session;
    if (shownFromUs == kShownNow)
        return ElapsedUs();
    if (!s.timesAnchored) {
        s.timesAnchored = true;
        s.timeOffsetUs = shownFromUs - ElapsedUs();
    }
    return shownFromUs - s.timeOffsetUs;
}

// A broken recording ends the run: nothing more it shows can be kept.
void Fail(const std::string& why)
{
    if (!session->failed)
        session->failure = why;
    session->failed = true;
    RequestExit();
}

// ffmpeg starts with the first frame, whose kind decides what the video is
// made of for the whole run: surfaces enlarged, or pictures as they are.
// Until that frame the screen is black (the cleared display).
void StartEncoder(VideoSource source)
{
    Session& s = *session;
    s.videoStarted = true;
    s.source = source;
    if (source == VideoSource::kSurface) {
        s.shown.assign(kDisplayBytes, 0);
        s.rgb.resize(static_cast<size_t>(kDisplayWidth) * s.layout.lines * 3);
    } else {
        s.shown.assign(static_cast<size_t>(s.layout.width) * static_cast<size_t>(s.layout.height) * 4, 0);
    }
    VideoSettings settings;
    settings.format = s.format;
    settings.quality = s.quality;
    settings.layout = s.layout;
    settings.source = source;
    settings.stepUs = s.stepUs;
    settings.constantRate = s.constantRate;
    if (!s.silentVideo)
        settings.soundtrackWav = s.mixTrackPath;
    std::string error;
    if (!s.video.Start(s.ffmpeg, settings, s.workDir, &error))
        Fail(error);
}

// Sends what is shown as one frame starting at `timeUs`.
void Send(int64_t timeUs)
{
    Session& s = *session;
    const uint8_t* frame = s.shown.data();
    if (s.source == VideoSource::kSurface) {
        for (int line = 0; line < s.layout.lines; line++)
            SurfaceLineToRgb(s.shown.data() + (s.layout.firstLine + line) * kDisplayLineBytes,
                             s.rgb.data() + static_cast<size_t>(line) * kDisplayWidth * 3);
        frame = s.rgb.data();
    }
    std::string error;
    const VideoRecorder::Outcome sent = s.video.WriteFrame(frame, timeUs, &error);
    if (sent == VideoRecorder::Outcome::kFailed)
        Fail(error);
}

// What is shown stays until `untilUs`: once something replaces it later,
// it is sent, once, with the time it appeared. A picture replaced at the
// millisecond it appeared is never seen.
void ShowUntil(int64_t untilUs)
{
    Session& s = *session;
    if (s.videoTarget.empty() || s.failed || Interrupted() || untilUs / 1000 <= s.shownFromUs / 1000)
        return;
    // A run that presented nothing still showed the cleared display.
    if (!s.videoStarted)
        StartEncoder(VideoSource::kSurface);
    if (s.failed)
        return;
    Send(s.shownFromUs);
    s.shownFromUs = untilUs;
}

// Why a presented frame cannot join the video; empty when it can. A
// video is made of one kind of frame, and pictures are never scaled.
std::string MisfitOf(const Session& s, const PictureView* picture)
{
    const VideoSource source = picture ? VideoSource::kPicture : VideoSource::kSurface;
    if (s.videoStarted && source != s.source)
        return picture ? "the run presented a picture after showing the display surface; a video holds one kind"
                       : "the run presented the display surface after showing pictures; a video holds one kind";
    if (picture && (picture->width != s.layout.width || picture->height != s.layout.height))
        return "a " + std::to_string(picture->width) + " x " + std::to_string(picture->height) +
               " picture was presented, but the video is " + std::to_string(s.layout.width) + " x " +
               std::to_string(s.layout.height) + " and pictures are not scaled";
    return "";
}

// The run ended at `endUs`: the last surface is sent, and again one step
// before the end when it lasted longer, since the encoder gives the last
// frame one step.
void ShowLastUntil(int64_t endUs)
{
    const int64_t from = session->shownFromUs;
    const int64_t step = session->stepUs;
    ShowUntil(endUs);
    if (endUs - from > step && !session->failed && !Interrupted())
        Send(endUs - step);
}

void TakeSound(const int16_t* frames, int count)
{
    Session& s = *session;
    std::string reason;
    if (s.failed)
        return;
    // Past it the header's sizes would wrap: the file would lie about its length.
    if ((s.mixTrack.IsOpen() && !s.mixTrack.Fits(count)) || (s.audioTrack.IsOpen() && !s.audioTrack.Fits(count)))
        return Fail("the soundtrack would pass 4 GiB (" + FormatMilliseconds(SoundtrackWriter::kMaxFrames * 1000 / kCaptureRate) +
                    " at 48 kHz), more than a WAV file can hold");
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

// Whether making framesDir makes dir too.
bool WillBeMadeFor(const std::string& dir, const std::string& framesDir)
{
    if (framesDir.empty())
        return false;
    std::error_code ignored;
    const fs::path made = fs::absolute(HostPath(framesDir), ignored).lexically_normal();
    const fs::path wanted = fs::absolute(HostPath(dir), ignored).lexically_normal();
    const auto [end, unused] = std::mismatch(wanted.begin(), wanted.end(), made.begin(), made.end());
    return end == wanted.end();
}

// A target must name a file in an existing directory (or one --frames makes), and nothing but a
// regular file may be there already (not a directory, a device, a pipe).
// *reason completes "cannot record TARGET: ".
bool CheckTarget(const std::string& path, const std::string& framesDir, std::string* reason)
{
    struct stat info;
    const bool exists = HostStat(path, &info) == 0;
    if ((exists && S_ISDIR(info.st_mode)) || (!path.empty() && path.back() == '/')) {
        *reason = "it is a directory";
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        *reason = "it exists and is not a regular file";
        return false;
    }
    const std::string dir = DirectoryOf(path);
    if (HostStat(dir, &info) != 0) {
        if (errno == ENOENT && WillBeMadeFor(dir, framesDir))
            return true;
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
    s.format = RecordFormatFor(s.videoTarget);
    const std::string ffmpeg = FindProgram("ffmpeg");
    std::string pattern = TemporaryPatternBeside(s.videoTarget, ".recording");
    if (!HostMakeTemporaryDirectory(pattern)) {
        *error = "cannot record " + s.videoTarget + ": cannot create a file in " + DirectoryOf(s.videoTarget) + ": " +
                 std::strerror(errno);
        return false;
    }
    s.workDir = pattern;
    s.workDirLock = LockRecordingFolder(s.workDir);
    // Only a killed recording leaves its folder: the next one beside it
    // clears it away.
    for (const std::string& stale : RemoveStaleRecordingFolders(TemporaryPatternBeside(s.videoTarget, ".recording"),
                                                                s.workDir))
        PlatformWarn("removed %s, left by a recording that was killed", stale.c_str());
    s.mixTrackPath = s.workDir + "/soundtrack.wav";
    std::string openReason;
    if (!s.silentVideo && !s.mixTrack.Open(s.mixTrackPath, kCaptureRate, &openReason)) {
        *error = "cannot record " + s.videoTarget + ": " + openReason;
        return false;
    }
    s.ffmpeg = ffmpeg;
    return true;
}

bool StartSoundtrack(Session& s, std::string* error)
{
    const std::string& target = s.audioTarget;
    std::string reason;
    std::string pattern = TemporaryPatternBeside(target, ".part");
    const int fd = HostMakeTemporary(pattern);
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
    s.capture.reset();
    s.video.Abort();
    std::error_code ignored;
    std::string unused;
    if (s.mixTrack.IsOpen())
        s.mixTrack.Close(&unused);
    if (s.audioTrack.IsOpen())
        s.audioTrack.Close(&unused);
    if (!s.workDir.empty())
        fs::remove_all(HostPath(s.workDir), ignored);
    if (s.workDirLock >= 0)
        close(s.workDirLock);
    if (!s.audioTemp.empty())
        fs::remove(HostPath(s.audioTemp), ignored);
    s.progress.Clear();
    session.reset();
}

std::string SizeOf(const std::string& path)
{
    std::error_code error;
    const auto bytes = fs::file_size(HostPath(path), error);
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
        s.finishing = true;
        ShowProgress(true);
        if (s.video.Finish(reason) != VideoRecorder::Outcome::kOk)
            return false;
        files.push_back({s.video.Output(), s.videoTarget});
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

// The frame sink: the surface or picture shown from now on, and the sound
// up to now.
void RecordPresentedFrame(const uint8_t* surface, const PictureView* picture, int64_t shownFromUs,
                          int framesPresented)
{
    Session& s = *session;
    if (s.capture)
        s.capture->CatchUp();
    if (!s.videoTarget.empty() && !s.failed && !Interrupted()) {
        const std::string misfit = MisfitOf(s, picture);
        if (!misfit.empty()) {
            Fail(misfit);
        } else {
            if (!s.videoStarted)
                StartEncoder(picture ? VideoSource::kPicture : VideoSource::kSurface);
            ShowUntil(VideoTimeOf(shownFromUs));
            if (picture)
                std::memcpy(s.shown.data(), picture->pixels, s.shown.size());
            else
                std::copy(surface, surface + kDisplayBytes, s.shown.begin());
        }
    }
    s.presented = framesPresented;
    ShowProgress();
}

// The stage and the time left. The encoder's own count of frames measures
// the video, since it lags the frames sent by whatever ffmpeg holds; the
// sound is added after the last frame, at a speed measured for each codec
// until that pass reports its own.
void ShowProgress(bool now)
{
    if (!session || (!now && !session->progress.Due()))
        return;
    Session& s = *session;
    const double spent = s.progress.SecondsSpent();
    const int total = s.expectedFrames;
    const auto frameCount = [total](int64_t done) {
        return "frame " + std::to_string(done) + (total > 0 ? " of " + std::to_string(total) : "");
    };
    const auto percentOf = [](int64_t done, int64_t all) {
        return all > 0 ? static_cast<int>(std::min<int64_t>(done, all) * 100 / all) : -1;
    };
    if (s.videoTarget.empty()) {
        // The soundtrack alone: the frames shown are the work.
        const double left = total > 0 && s.presented > 0 ? spent / s.presented * (total - s.presented) : -1;
        s.progress.Show(frameCount(s.presented), percentOf(s.presented, total), left);
        return;
    }
    // The run's length: known at the end, projected from the frames so far before.
    const double soundMs = s.finishing ? static_cast<double>(s.shownFromUs) / 1000
                           : total > 0 && s.presented > 0 ? static_cast<double>(Elapsed()) * total / s.presented
                                                          : 0;
    const int64_t muxed = s.video.MillisecondsMuxed();
    if (s.silentVideo || muxed < 0 || !s.finishing) {
        const int64_t encoded = std::max<int64_t>(0, s.video.FramesEncoded());
        const int64_t done = total > 0 ? std::min<int64_t>(encoded, total) : encoded;
        double left = -1;
        if (total > 0 && done > 0) {
            const double muxSeconds = s.silentVideo ? 0 : s.format->muxSecondsPerSecond * soundMs / 1000;
            left = spent / done * (total - done) + muxSeconds;
        }
        s.progress.Show((s.finishing ? "finishing the picture, " : "encoding ") + frameCount(done),
                        percentOf(done, total), left);
        return;
    }
    // Adding the sound: its own report of how much is written.
    if (s.muxFirstMs < 0) {
        s.muxFirstMs = muxed;
        s.muxStartSeconds = spent;
    }
    const double rate =
        muxed > s.muxFirstMs ? (spent - s.muxStartSeconds) / static_cast<double>(muxed - s.muxFirstMs) : -1;
    const double left = rate > 0 ? rate * std::max(0.0, soundMs - static_cast<double>(muxed)) : -1;
    s.progress.Show("adding the sound", percentOf(muxed, static_cast<int64_t>(soundMs)), left);
}

} // namespace

bool CheckRecording(const RecordingOptions& options, const std::string& framesDir, std::string* error)
{
    const std::string& video = options.videoPath;
    const std::string& audio = options.audioPath;
    if (!video.empty() && !audio.empty() && SameOutputFile(video, audio)) {
        *error = "cannot record " + video + ": --audio " + audio + " names the same file";
        return false;
    }
    std::string frames = framesDir;
    while (frames.size() > 1 && frames.back() == '/')
        frames.pop_back();
    for (const std::string* target : {&video, &audio}) {
        if (!target->empty() && !frames.empty() && SameOutputFile(*target, frames)) {
            *error = (target == &video ? "cannot record " : "cannot write ") + *target + ": --frames " + framesDir +
                     " names the same path";
            return false;
        }
    }
    std::string reason;
    if (!audio.empty()) {
        std::string extension = fs::path(audio).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".wav") {
            *error = "cannot write " + audio + ": the soundtrack is written as WAV; name a file ending in .wav";
            return false;
        }
        if (!CheckTarget(audio, framesDir, &reason)) {
            *error = "cannot write " + audio + ": " + reason;
            return false;
        }
    }
    if (!video.empty()) {
        if (!CheckTarget(video, framesDir, &reason)) {
            *error = "cannot record " + video + ": " + reason;
            return false;
        }
        if (!RecordFormatFor(video)) {
            *error = "cannot record " + video + ": the file name must end in " + RecordExtensions();
            return false;
        }
        if (FindProgram("ffmpeg").empty()) {
            *error = "cannot record " + video + ": " + ProgramNotFound("ffmpeg");
            return false;
        }
    }
    return true;
}

bool StartRecording(const RecordingOptions& options, std::string* error)
{
    if (options.videoPath.empty() && options.audioPath.empty())
        return true;
    if (!CheckRecording(options, "", error))
        return false;
    session = std::make_unique<Session>();
    Session& s = *session;
    s.videoTarget = options.videoPath;
    s.audioTarget = options.audioPath;
    s.layout = options.layout;
    s.quality = options.quality;
    s.silentVideo = options.silentVideo;
    s.expectedFrames = options.expectedFrames;
    s.stepUs = options.stepUs;
    s.constantRate = options.constantRate;
    s.startTime = ClockNow();
    if ((!s.audioTarget.empty() && !StartSoundtrack(s, error)) || (!s.videoTarget.empty() && !StartVideo(s, error))) {
        EndSession();
        return false;
    }
    // A silent video alone needs no sound: the music is never mixed.
    if (!s.audioTarget.empty() || (!s.videoTarget.empty() && !s.silentVideo))
        s.capture = std::make_unique<SoundCapture>(TakeSound);
    SetFrameSink(RecordPresentedFrame);
    const std::string what = s.videoTarget.empty() ? "writing " + s.audioTarget : "recording " + s.videoTarget;
    s.progress.Start(what, isatty(STDERR_FILENO) == 1);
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
    if (s.capture)
        s.capture->CatchUp();
    if (!s.videoTarget.empty())
        ShowLastUntil(ElapsedUs());
    s.capture.reset();

    std::string reason = s.failure;
    const bool written = !s.failed && ExitSignal() == 0 && Complete(s, &reason);
    // A signal after the files got their names came too late to stop them.
    const int signal = written ? 0 : ExitSignal();
    const std::string subject = Subject(s), ffmpegLog = s.video.FfmpegLog();
    const std::string videoTarget = s.videoTarget, audioTarget = s.audioTarget;
    const int width = s.layout.width, height = s.layout.height;
    const bool silent = s.silentVideo;
    const long long videoMs = s.shownFromUs / 1000;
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
        PlatformWarn("wrote %s (%s, %d x %d%s, %s)", videoTarget.c_str(), FormatMilliseconds(videoMs).c_str(), width,
                     height, silent ? ", no sound" : "", SizeOf(videoTarget).c_str());
    if (!audioTarget.empty())
        PlatformWarn("wrote %s (%s, %s)", audioTarget.c_str(), FormatMilliseconds(audioMs).c_str(),
                     SizeOf(audioTarget).c_str());
    return RecordingResult::kWritten;
}
