/*
 * Turns each presented frame into the configured outputs: a checksum line, a PNG in the frames
 * directory, a frame count that sets the exit latch, and a call to any installed sink. All state
 * sits in file-level globals. StartFrameOutput resets them, prepares the directory and records the
 * folders it made. FramePresented reads that state on every frame, and StopFrameOutput clears the
 * options so that later frames are still counted but written nowhere. After the first failed
 * write, outputFailed stops all checksum and PNG output for the rest of the run.
 */
#include "platform/output/frame_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/picture_png.h"
#include "platform/output/surface_png.h"
#include "platform/base/host_files.h"

namespace {

// FNV-1a parameters shared by both checksum functions.
constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

FrameOutputOptions config;
// Reset by StartFrameOutput and compared with exitAfter after each frame.
int presentedFrames = 0;
int lastFrameNumber = -1;  // the number the last presented frame carried
// Sticky: once set, checksums and PNGs stay off until the next StartFrameOutput.
bool outputFailed = false;
FILE* checksumOut = nullptr;  // null: stdout
FrameSink frameSink;
std::vector<std::filesystem::path> createdDirs;  // by StartFrameOutput, deepest first

// --exit-after 0 stops the run before its first frame.
void CheckFrameLimit()
{
    // With exitAfter 3, the latch is set inside the third FramePresented, once presentedFrames
    // reaches 3.
    if (config.exitAfter >= 0 && presentedFrames >= config.exitAfter)
        RequestExit();
}

void ReportFailure(const std::string& message)
{
    // Only the first failure is printed; later ones only keep the flag set.
    if (!outputFailed)
        PlatformWarn("%s; no further frames are written", message.c_str());
    outputFailed = true;
}

} // namespace

uint64_t SurfaceChecksum(const uint8_t* surface)
{
    uint64_t hash = kFnvOffsetBasis;
    // Reads exactly kDisplayBytes bytes, so surface must hold at least that many.
    for (int i = 0; i < kDisplayBytes; i++) {
        hash ^= surface[i];
        hash *= kFnvPrime;
    }
    return hash;
}

uint64_t PictureChecksum(const PictureView& picture)
{
    uint64_t hash = kFnvOffsetBasis;
    const size_t count = picture.PixelCount();
    for (size_t i = 0; i < count; i++) {
        const uint32_t pixel = picture.pixels[i];
        // Bytes are taken by shifting the value, not from memory, and the top byte is skipped.
        for (const int shift : {16, 8, 0}) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= kFnvPrime;
        }
    }
    return hash;
}

std::string ChecksumLine(int frame, uint64_t hash)
{
    char line[40];
    // Frame 7 with hash 0xab gives "0007 00000000000000ab"; the buffer is large enough for any int
    // frame number.
    std::snprintf(line, sizeof line, "%04d %016llx", frame, static_cast<unsigned long long>(hash));
    return line;
}

bool CheckFrameOutput(const FrameOutputOptions& options, std::string* error)
{
    if (options.framesDir.empty())
        return true;
    const std::string& dir = options.framesDir;
    struct stat info;
    // An existing path passes only if it is a directory we may write into and search.
    if (HostStat(dir, &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            *error = "frames directory " + dir + " is not a directory";
            return false;
        }
        if (HostAccess(dir, W_OK | X_OK) != 0) {
            *error = "cannot write to frames directory " + dir + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Any error other than a missing entry, such as a denied parent, is final.
    if (errno != ENOENT) {
        *error = "cannot create frames directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    // It will be made: the nearest folder that exists must take it.
    std::error_code code;
    // Normalising first removes "." and ".." parts, so parent_path climbs real folders and stops
    // at the root.
    std::filesystem::path existing = std::filesystem::absolute(HostPath(dir), code).lexically_normal();
    // Climbs until a component exists. For /tmp/a/b where only /tmp exists, /tmp is the folder
    // checked below.
    while (existing.has_relative_path() && HostStat(HostName(existing), &info) != 0 && errno == ENOENT)
        existing = existing.parent_path();
    if (HostStat(HostName(existing), &info) != 0) {
        *error = "cannot create frames directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = "cannot create frames directory " + dir + ": " + HostName(existing) + " is not a directory";
        return false;
    }
    if (HostAccess(HostName(existing), W_OK | X_OK) != 0) {
        *error = "cannot create frames directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool StartFrameOutput(const FrameOutputOptions& options, std::string* error)
{
    config = options;
    presentedFrames = 0;
    lastFrameNumber = -1;
    outputFailed = false;
    createdDirs.clear();
    // Runs before the directory work, so exitAfter 0 sets the latch even when no frames directory
    // is given.
    CheckFrameLimit();
    if (options.framesDir.empty())
        return true;
    if (!CheckFrameOutput(options, error))
        return false;
    // Remembered, so a start-up refused later can take them away again.
    std::error_code code;
    std::filesystem::path missing = std::filesystem::absolute(HostPath(options.framesDir), code).lexically_normal();
    // A trailing slash leaves an empty filename, and its parent is the same folder, so this avoids
    // recording it twice.
    if (missing.filename().empty())
        missing = missing.parent_path();
    // Records each missing component from the target upward, deepest first, for
    // RemoveCreatedFramesDirectories.
    for (; !missing.empty() && !std::filesystem::exists(missing, code); missing = missing.parent_path())
        createdDirs.push_back(missing);
    std::filesystem::create_directories(HostPath(options.framesDir), code);
    if (code) {
        *error = "cannot create frames directory " + options.framesDir + ": " + code.message();
        // The later refusals below return with createdDirs kept, so removing them is left to the
        // caller.
        RemoveCreatedFramesDirectories();
        return false;
    }
    if (!std::filesystem::is_directory(HostPath(options.framesDir), code)) {
        *error = "frames directory " + options.framesDir + " is not a directory";
        return false;
    }
    if (HostAccess(options.framesDir, W_OK | X_OK) != 0) {
        *error = "cannot write to frames directory " + options.framesDir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// rmdir refuses a non-empty folder, and a parent of a folder that could not be removed cannot be
// empty either, so the loop stops at the first refusal.
void RemoveCreatedFramesDirectories()
{
    // Deepest first; only while empty, so nothing anyone put there is lost.
    for (const std::filesystem::path& dir : createdDirs)
        if (HostRmdir(HostName(dir)) != 0)
            break;
    createdDirs.clear();
}

void StopFrameOutput()
{
    config = FrameOutputOptions();
    createdDirs.clear();  // the run that made them owns them now
}

// Right after StartFrameOutput, lastFrameNumber is -1, so this call numbers the frame 0.
void FramePresented() { FramePresented(lastFrameNumber + 1); }

void FramePresented(int frame, int64_t shownFromUs)
{
    const FrameOutputOptions& options = config;
    const uint8_t* surface = DisplaySurface();
    // When a picture is shown, it replaces the surface in the checksum and the PNG; the sink still
    // gets both.
    const PictureView* picture = ShownPicture();
    lastFrameNumber = frame;
    PlatformLog("FramePresented() = frame %d", frame);
    if (options.checksums && !outputFailed) {
        FILE* out = checksumOut ? checksumOut : stdout;
        std::string line = ChecksumLine(frame, picture ? PictureChecksum(*picture) : SurfaceChecksum(surface));
        if (std::fprintf(out, "%s\n", line.c_str()) < 0 || std::fflush(out) != 0) {
            // Sets outputFailed without a warning, so PNG writing stops too, and ends the run as
            // the signal would.
            if (errno == EPIPE) {
                // The reader is gone (| head): nobody wants more, so the run ends.
                outputFailed = true;
                RequestExitBySignal(SIGPIPE);
            } else {
                ReportFailure(std::string("cannot write checksums: ") + std::strerror(errno));
            }
        }
    }
    if (!options.framesDir.empty() && !outputFailed) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", frame);
        std::string error;
        const ExitSignalHold hold;  // no half-written frame on a second signal
        const std::string path = options.framesDir + "/" + name;
        // kReplace lets a rerun overwrite the same frame-NNNN.png.
        const bool written = picture ? WritePicturePng(path, *picture, PngTarget::kReplace, &error) == PngWritten::kYes
                                     : WriteSurfacePng(path, surface, &error);
        if (!written)
            ReportFailure(error);
    }
    // Counted even when output has failed or been stopped, so --exit-after still ends the run.
    presentedFrames++;
    CheckFrameLimit();
    // The count passed to the sink includes this frame.
    if (frameSink)
        frameSink(surface, picture, shownFromUs, presentedFrames);
}

int PresentedFrameCount() { return presentedFrames; }

bool FrameOutputFailed() { return outputFailed; }

void SetFrameSink(FrameSink sink) { frameSink = std::move(sink); }

void SetChecksumOutput(FILE* out) { checksumOut = out; }
