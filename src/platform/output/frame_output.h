// Frame output: what the Linux build adds to every presented frame: PNG
// files, checksums on stdout, the frame count behind --exit-after, and
// whatever frame sink a recording installs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/base/picture_view.h"

struct FrameOutputOptions {
    std::string framesDir;   // non-empty: write DIR/frame-NNNN.png per presented frame
    bool checksums = false;  // print "NNNN <hash>" per presented frame
    int exitAfter = -1;      // >= 0: the exit latch is set once this many frames are presented
};

// Whether framesDir is a writable directory or can be made as one, creating
// nothing; false and *error set (one line naming the directory and the
// reason) when not.
bool CheckFrameOutput(const FrameOutputOptions& options, std::string* error);
// Called by PlatformStartup. Resets the count, creates framesDir when
// missing and checks it is a writable directory; false and *error set (one
// line naming the directory and the reason) when it is not.
bool StartFrameOutput(const FrameOutputOptions& options, std::string* error);
// Removes the folders StartFrameOutput created while they are still empty:
// a start-up refused afterwards leaves nothing behind.
void RemoveCreatedFramesDirectories();
// Called by PlatformShutdown: later frames are counted but written nowhere.
void StopFrameOutput();

// "Shown from now": the picture's time is the platform clock's at the call.
constexpr int64_t kShownNow = -1;

// Called by the app after each GXEndDraw that showed a frame (not after the
// display clear), with the frame's number on the demo's timeline (0 to 418;
// a run of part of it starts later, a loop starts again) and the time the
// picture is shown from, in microseconds on the run's clock: any origin,
// only growing; a recording lines the first picture up with the platform
// clock and follows these times from there. Without a number, the one
// after the last frame's (from 0). Writes DIR/frame-NNNN.png of
// the whole surface, or of the picture shown instead of it
// (handheld/picture.h), and/or prints "NNNN <hash>" as configured, counts
// the frame and hands it to the sink. A failed write is reported once on
// stderr; the run goes on and FrameOutputFailed() turns true. A closed
// stdout is not reported: it sets the exit latch as SIGPIPE would.
void FramePresented(int frame, int64_t shownFromUs = kShownNow);
void FramePresented();

// Frames presented since PlatformStartup.
int PresentedFrameCount();
bool FrameOutputFailed();

// Installed by a recording: every presented frame's surface, or its picture
// when one shows instead (then `picture` is not null), the time it is
// shown from (as FramePresented was given it) and the count of frames
// presented so far (this one included). Empty: none.
using FrameSink = std::function<void(const uint8_t* surface, const PictureView* picture, int64_t shownFromUs,
                                     int framesPresented)>;
void SetFrameSink(FrameSink sink);

// FNV-1a 64-bit over the 153600 bytes of a display surface.
uint64_t SurfaceChecksum(const uint8_t* surface);
// FNV-1a 64-bit over a picture's pixels as bytes R, G, B each, row by row:
// the same on every byte order.
uint64_t PictureChecksum(const PictureView& picture);
// "NNNN <16 lowercase hex digits>", no newline.
std::string ChecksumLine(int frame, uint64_t hash);

// Where checksum lines go (stdout unless set; tests point it at a file).
void SetChecksumOutput(FILE* out);
