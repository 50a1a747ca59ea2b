/*
 * Turns each presented frame into optional outputs, a checksum line (stdout or a chosen file) and
 * a PNG in the frames directory, then counts it and passes it to the recorder. StartFrameOutput
 * resets the count and failure flag and checks the directory before the first frame. The first
 * write failure is reported once and stops both outputs for the rest of the run. A closed pipe
 * stops them silently and asks the run to end.
 */
#include "platform/frame_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "platform/gx.h"
#include "platform/platform_internal.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

int presentedFrames = 0;
bool outputFailed = false;
FILE* checksumOut = nullptr;  // null: stdout

void ReportFailure(const std::string& message)
{
    if (!outputFailed)
        PlatformWarn("%s; no further frames are written", message.c_str());
    outputFailed = true;
}

} // namespace

uint64_t SurfaceChecksum(const uint8_t* surface)
{
    uint64_t hash = kFnvOffsetBasis;
    // XOR comes before the multiply for each byte, in FNV-1a order, and the product wraps mod
    // 2^64.
    for (int i = 0; i < kDisplayBytes; i++) {
        hash ^= surface[i];
        hash *= kFnvPrime;
    }
    return hash;
}

std::string ChecksumLine(int frame, uint64_t hash)
{
    char line[40];
    // Frame 7 gives "0007 " followed by 16 hex digits. Numbers of 10000 and above simply grow
    // wider.
    std::snprintf(line, sizeof line, "%04d %016llx", frame, static_cast<unsigned long long>(hash));
    return line;
}

bool StartFrameOutput(const PlatformOptions& options, std::string* error)
{
    presentedFrames = 0;
    outputFailed = false;
    if (options.framesDir.empty())
        return true;
    std::error_code code;
    // Creates missing parents too; a directory that already exists is not an error.
    std::filesystem::create_directories(options.framesDir, code);
    if (code) {
        *error = "cannot create frames directory " + options.framesDir + ": " + code.message();
        return false;
    }
    if (!std::filesystem::is_directory(options.framesDir, code)) {
        *error = "frames directory " + options.framesDir + " is not a directory";
        return false;
    }
    // Checked here so an unwritable directory fails the start rather than the first frame.
    if (access(options.framesDir.c_str(), W_OK | X_OK) != 0) {
        *error = "cannot write to frames directory " + options.framesDir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void FramePresented()
{
    const PlatformOptions& options = PlatformConfig();
    const uint8_t* surface = DisplaySurface();
    // The number is the count before this frame, which makes frames start at 0.
    int frame = presentedFrames;
    PlatformLog("FramePresented() = frame %d", frame);
    if (options.checksums && !outputFailed) {
        FILE* out = checksumOut ? checksumOut : stdout;
        std::string line = ChecksumLine(frame, SurfaceChecksum(surface));
        if (std::fprintf(out, "%s\n", line.c_str()) < 0 || std::fflush(out) != 0) {
            if (errno == EPIPE) {
                // The reader is gone (| head): nobody wants more, so the run ends.
                outputFailed = true;
                NoteExitSignal(SIGPIPE);
            } else {
                ReportFailure(std::string("cannot write checksums: ") + std::strerror(errno));
            }
        }
    }
    if (!options.framesDir.empty() && !outputFailed) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", frame);
        std::string error;
        if (!WriteSurfacePng(options.framesDir + "/" + name, surface, &error))
            ReportFailure(error);
    }
    // Counted even after a write failure, so the numbering keeps going. The recorder gets the
    // count that includes this frame.
    presentedFrames++;
    RecordPresentedFrame(surface, presentedFrames);
}

int PresentedFrameCount() { return presentedFrames; }

bool FrameOutputFailed() { return outputFailed; }

void SetChecksumOutput(FILE* out) { checksumOut = out; }
