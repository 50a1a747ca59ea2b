/*
 * Records a run to a video file and/or a WAV soundtrack, with all state in one Session that exists
 * only while a recording runs. StartRecording checks the targets, makes a private work directory
 * for the video and a hidden temporary file for the soundtrack, starts ffmpeg, ignores SIGPIPE and
 * hooks sound capture to TakeSound, which writes every captured chunk to each open track. Each
 * presented frame is held and repeated into the video for every fixed slot of virtual time until
 * the next one arrives. FinishRecording flushes the last slots and sound, finishes the video and
 * renames the temporaries onto the targets; the first failure is kept and stops further writes.
 */
#include "platform/recording.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/child_process.h"
#include "platform/gx.h"
#include "platform/keys.h"
#include "platform/platform_internal.h"
#include "platform/record_format.h"
#include "platform/record_progress.h"
#include "platform/sound.h"
#include "platform/soundtrack_writer.h"
#include "platform/surface_rgb.h"
#include "platform/video_recorder.h"

namespace fs = std::filesystem;

namespace {

// One recording's state; it exists only between StartRecording and EndSession, and the module's
// entry points treat a null session as no recording.
struct Session {
    std::string videoTarget;    // --record FILE, or empty
    std::string audioTarget;    // --audio FILE, or empty
    const RecordFormat* format = nullptr;
    int scale = 1;
    std::string workDir;        // private directory beside the video target
    std::string mixTrackPath;   // the soundtrack ffmpeg adds, in workDir
    std::string audioTemp;      // beside the audio target
    VideoRecorder video;
    SoundtrackWriter mixTrack;
    SoundtrackWriter audioTrack;
    uint32_t startTime = 0;
    std::vector<uint8_t> shown;  // the surface on screen since shownSlot
    std::vector<uint8_t> rgb;    // `shown` as one video frame
    // Video slots before shownSlot are already written; later slots wait for the next frame or
    // FinishRecording.
    int64_t shownSlot = 0;
    bool failed = false;
    std::string failure;
    RecordProgress progress;
    bool pipeIgnored = false;
    // SIGPIPE's disposition before the recording ignored it, restored by EndSession only when
    // pipeIgnored says it was replaced.
    struct sigaction previousPipe = {};
};

std::unique_ptr<Session> session;

// Rounds to the nearest slot: an elapsed time of 2.4 frames gives slot 2, of 2.5 frames slot 3.
int64_t SlotAt(uint32_t elapsedMs) { return (elapsedMs + kRecordFrameMs / 2) / kRecordFrameMs; }

uint32_t Elapsed() { return VirtualTimeNow() - session->startTime; }

void Fail(const std::string& why)
{
    // Only the first failure's reason is kept; later ones just confirm the failed state.
    if (!session->failed)
        session->failure = why;
    session->failed = true;
}

// The shown surface fills the video frames up to `slot`.
void ShowUntil(int64_t slot)
{
    Session& s = *session;
    if (s.videoTarget.empty() || s.failed || ExitSignal() != 0 || slot <= s.shownSlot)
        return;
    // Scaled once, then the same frame is written for every missing slot: from shownSlot 3 to slot
    // 6 it is written three times and shownSlot ends at 6.
    SurfaceToScaledRgb(s.shown.data(), s.scale, s.rgb.data());
    for (; s.shownSlot < slot; ++s.shownSlot) {
        std::string error;
        const VideoRecorder::Outcome sent = s.video.WriteFrame(s.rgb.data(), &error);
        // An interrupted write stops without marking the recording failed; shownSlot stays at the
        // first unwritten slot.
        if (sent == VideoRecorder::Outcome::kInterrupted)
            return;
        if (sent == VideoRecorder::Outcome::kFailed)
            return Fail(error);
    }
}

void TakeSound(const int16_t* frames, int count)
{
    // Each captured chunk goes to both open tracks; after the first failed write nothing more is
    // written.
    Session& s = *session;
    std::string error;
    if (s.failed)
        return;
    if (s.mixTrack.IsOpen() && !s.mixTrack.Write(frames, count, &error))
        return Fail(error);
    if (s.audioTrack.IsOpen() && !s.audioTrack.Write(frames, count, &error))
        return Fail(error);
}

std::string DirectoryOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name such as out.wav has an empty parent, taken as the current directory.
    return parent.empty() ? "." : parent.string();
}

// A target must be a file name in an existing directory, and not anything
// but a regular file already there (a device, a directory, a pipe).
bool CheckTarget(const std::string& path, std::string* error)
{
    struct stat info;
    if (!path.empty() && path.back() == '/') {
        *error = path + " names a directory, not a file";
        return false;
    }
    // A target that does not exist yet passes; an existing regular file is replaced only when the
    // finished recording is renamed onto it.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = path + " exists and is not a regular file";
        return false;
    }
    const std::string dir = DirectoryOf(path);
    if (stat(dir.c_str(), &info) != 0) {
        *error = "directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = dir + " is not a directory";
        return false;
    }
    return true;
}

// A hidden name beside the target, unique to this run.
std::string TemporaryPattern(const std::string& target, const char* tag)
{
    // For videos/run.mp4 and the tag .recording this is videos/.run.mp4.recording-XXXXXX; mkdtemp
    // or mkstemp replace the six X's in place.
    return DirectoryOf(target) + "/." + fs::path(target).filename().string() + tag + "-XXXXXX";
}

bool StartVideo(Session& s, std::string* error)
{
    s.format = RecordFormatFor(s.videoTarget);
    if (!s.format) {
        *error = "cannot record to " + s.videoTarget + ": the file name must end in " + RecordExtensions();
        return false;
    }
    std::string reason;
    if (!CheckTarget(s.videoTarget, &reason)) {
        *error = "cannot record to " + reason;
        return false;
    }
    // ffmpeg is looked up before the work directory is made, so a missing program leaves nothing
    // on disk.
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (ffmpeg.empty()) {
        *error = "cannot record " + s.videoTarget +
                 ": the ffmpeg program is not on PATH (install the ffmpeg package, e.g. "
                 "'sudo apt-get install ffmpeg')";
        return false;
    }
    std::string pattern = TemporaryPattern(s.videoTarget, ".recording");
    if (!mkdtemp(pattern.data())) {
        *error = "cannot record to " + s.videoTarget + ": cannot write in " + DirectoryOf(s.videoTarget) + ": " +
                 std::strerror(errno);
        return false;
    }
    // mkdtemp rewrote the pattern's X's, so pattern now names the created directory.
    s.workDir = pattern;
    s.mixTrackPath = s.workDir + "/soundtrack.wav";
    // The mixed soundtrack is written at the capture rate into the work directory, where ffmpeg
    // adds it to the video.
    if (!s.mixTrack.Open(s.mixTrackPath, kCaptureRate, error))
        return false;
    // Until the first frame is presented, slots are filled with an all-zero display.
    s.shown.assign(kDisplayBytes, 0);  // the cleared display, until the first frame
    s.rgb.resize(ScaledRgbBytes(s.scale));
    return s.video.Start(ffmpeg, *s.format, s.workDir, kDisplayWidth * s.scale, kDisplayLines * s.scale, error);
}

bool StartSoundtrack(Session& s, std::string* error)
{
    const std::string& target = s.audioTarget;
    if (fs::path(target).extension() != ".wav") {
        *error = "cannot write the soundtrack to " + target + ": it is written as WAV; name a file ending in .wav";
        return false;
    }
    std::string reason;
    if (!CheckTarget(target, &reason)) {
        *error = "cannot write the soundtrack to " + reason;
        return false;
    }
    std::string pattern = TemporaryPattern(target, ".part");
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = "cannot write the soundtrack to " + target + ": cannot write in " + DirectoryOf(target) + ": " +
                 std::strerror(errno);
        return false;
    }
    // mkstemp created the file and reserved the name; the descriptor is closed because the writer
    // opens the file by path.
    close(fd);
    s.audioTemp = pattern;
    return s.audioTrack.Open(s.audioTemp, kCaptureRate, error);
}

// Removes every temporary file and puts things back as they were.
void EndSession()
{
    Session& s = *session;
    // Capture stops first so TakeSound never writes to a track being closed, and ffmpeg is stopped
    // before its work directory is removed.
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
    // Complete clears audioTemp after renaming it, so a delivered soundtrack is not removed here.
    if (!s.audioTemp.empty())
        fs::remove(s.audioTemp, ignored);
    s.progress.Clear();
    if (s.pipeIgnored)
        sigaction(SIGPIPE, &s.previousPipe, nullptr);
    session.reset();
}

std::string SizeOf(const std::string& path)
{
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    return error ? "size unknown" : FormatSize(bytes);
}

bool Complete(Session& s, std::string* error)
{
    // A video target with no written frame is refused before any file is finished.
    if (!s.videoTarget.empty() && s.video.FramesWritten() == 0) {
        *error = "nothing to record: the run showed no frame";
        return false;
    }
    // Both WAV files are closed before Finish, so the soundtrack ffmpeg reads is complete.
    if (s.mixTrack.IsOpen() && !s.mixTrack.Close(error))
        return false;
    if (s.audioTrack.IsOpen() && !s.audioTrack.Close(error))
        return false;
    if (!s.videoTarget.empty()) {
        s.progress.Stage("finishing the picture, then adding the sound");
        // The finished video is made inside the work directory, which lies in the target's
        // directory, and only then renamed onto the target, so the target receives nothing
        // unfinished.
        const std::string output = s.workDir + "/recording" + s.format->extension;
        const VideoRecorder::Outcome muxed = s.video.Finish(s.mixTrackPath, output, error);
        if (muxed != VideoRecorder::Outcome::kOk)
            return false;
        if (std::rename(output.c_str(), s.videoTarget.c_str()) != 0) {
            *error = "cannot write " + s.videoTarget + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!s.audioTarget.empty()) {
        if (std::rename(s.audioTemp.c_str(), s.audioTarget.c_str()) != 0) {
            *error = "cannot write " + s.audioTarget + ": " + std::strerror(errno);
            return false;
        }
        s.audioTemp.clear();
    }
    return true;
}

} // namespace

bool StartRecording(const PlatformOptions& options, std::string* error)
{
    // Without a target no session is made, and every other entry point then does nothing.
    if (options.recordPath.empty() && options.audioPath.empty())
        return true;
    session = std::make_unique<Session>();
    Session& s = *session;
    s.videoTarget = options.recordPath;
    s.audioTarget = options.audioPath;
    s.scale = options.scale;
    s.startTime = VirtualTimeNow();
    // weakly_canonical resolves paths whose files do not exist yet, so out.wav and ./out.wav are
    // caught as the same file.
    if (!s.videoTarget.empty() && !s.audioTarget.empty() &&
        fs::weakly_canonical(s.videoTarget) == fs::weakly_canonical(s.audioTarget)) {
        *error = "--record and --audio name the same file, " + s.videoTarget;
        session.reset();
        return false;
    }
    // The soundtrack is started before the video; a failure in either ends the session, which
    // removes the files already made.
    if ((!s.audioTarget.empty() && !StartSoundtrack(s, error)) || (!s.videoTarget.empty() && !StartVideo(s, error))) {
        EndSession();
        return false;
    }
    // A dying ffmpeg must show as a failed write we can report, not end us.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &s.previousPipe);
    s.pipeIgnored = true;

    StartSoundCapture(TakeSound);
    const std::string what = s.videoTarget.empty() ? "writing " + s.audioTarget : "recording " + s.videoTarget;
    s.progress.Start(what, options.recordFrames, isatty(STDERR_FILENO) == 1);
    return true;
}

void RecordPresentedFrame(const uint8_t* surface, int framesPresented)
{
    if (!session)
        return;
    Session& s = *session;
    CatchUpSoundCapture();
    if (!s.videoTarget.empty()) {
        // The surface shown until now fills the slots up to the current time before the new one
        // replaces it, so each frame reaches the video only when the next arrives or the recording
        // finishes.
        ShowUntil(SlotAt(Elapsed()));
        std::copy(surface, surface + kDisplayBytes, s.shown.begin());
    }
    s.progress.FrameDone(framesPresented);
}

bool RecordingBroken() { return session && session->failed; }

void AbortRecording()
{
    if (session)
        EndSession();
}

RecordingResult FinishRecording()
{
    if (!session)
        return RecordingResult::kNone;
    Session& s = *session;
    CatchUpSoundCapture();
    if (!s.videoTarget.empty())
        ShowUntil(SlotAt(Elapsed()));
    StopSoundCapture();

    std::string error = s.failure;
    // Complete runs only when nothing failed and no exit signal arrived; error starts as the kept
    // failure, so that reason is what a failed run reports.
    const bool written = !s.failed && ExitSignal() == 0 && Complete(s, &error);
    const int signal = ExitSignal();
    const std::string videoTarget = s.videoTarget, audioTarget = s.audioTarget;
    const int width = kDisplayWidth * s.scale, height = kDisplayLines * s.scale;
    const long long videoMs = s.video.FramesWritten() * kRecordFrameMs;
    const long long audioMs = s.audioTrack.Frames() * 1000 / kCaptureRate;
    EndSession();

    if (signal != 0) {
        // Any exit signal other than SIGINT is reported as SIGTERM.
        PlatformWarn("%s; nothing was written", signal == SIGINT ? "interrupted (SIGINT)" : "terminated (SIGTERM)");
        return RecordingResult::kInterrupted;
    }
    if (!written) {
        PlatformWarn("%s; nothing was written", error.c_str());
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
