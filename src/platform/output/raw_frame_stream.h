// The picture as ffmpeg reads it from the pipe: a Matroska stream of
// uncompressed RGB frames, each stamped with the millisecond it appears.
// Raw video alone carries no times, so every frame would have to be sent
// once per video frame it lasts; with times, a frame is sent once and the
// encoder codes it once, however long it stays. Only what ffmpeg's reader
// needs is written: no index, no cues, the segment's size left open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The stream's start: the file header, an open-ended segment counting time
// in milliseconds and one video track of width x height RGB24 frames. The
// track's default duration, frameMs, is what the encoder takes for the
// frame rate and for the length of the last frame.
std::string RawFrameStreamHeader(int width, int height, int frameMs);

// What goes before one frame's frameBytes of pixels: a cluster starting at
// timeMs that holds the frame as one key block.
std::string RawFrameHeader(int64_t timeMs, size_t frameBytes);
