// Frame output: what the Linux build adds to every presented frame: PNG
// files, checksums on stdout, and the frame count behind --exit-after.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Called by the app after each GXEndDraw that showed a frame (not after the
// display clear). Frames are numbered from 0. Writes DIR/frame-NNNN.png of
// the whole surface and/or prints "NNNN <hash>" as configured, then counts
// the frame. A failed write is reported once on stderr; the run goes on
// and FrameOutputFailed() turns true. A closed stdout is not reported: it
// presses the exit key as SIGPIPE would (ExitSignal).
void FramePresented();

// Frames presented since PlatformStartup.
int PresentedFrameCount();
bool FrameOutputFailed();

// FNV-1a 64-bit over the 153600 bytes of a display surface.
uint64_t SurfaceChecksum(const uint8_t* surface);
// "NNNN <16 lowercase hex digits>", no newline.
std::string ChecksumLine(int frame, uint64_t hash);
// The whole surface as an 8-bit RGB PNG, channels widened by bit
// replication. False and *error set when it cannot be written.
bool WriteSurfacePng(const std::string& path, const uint8_t* surface, std::string* error);

// Where checksum lines go (stdout unless set; tests point it at a file).
void SetChecksumOutput(FILE* out);
