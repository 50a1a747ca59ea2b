// The picture as ffmpeg reads it from the pipe: a Matroska stream of
// uncompressed frames, each stamped with the millisecond it appears.
// Raw video alone carries no times, so every frame would have to be sent
// once per video frame it lasts; with times, a frame is sent once and the
// encoder codes it once, however long it stays. Only what ffmpeg's reader
// needs is written: no index, no cues, the segment's size left open.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// How a frame's pixels lie in the stream, row by row without padding.
enum class RawPixels {
    kRgb24,     // bytes R, G, B
    kBgrZero,   // bytes B, G, R, 0
    kZeroRgb,   // bytes 0, R, G, B
};
// 0x00RRGGBB words as they lie in this machine's memory, sent as they are.
constexpr RawPixels kNativeRgbWords = std::endian::native == std::endian::little ? RawPixels::kBgrZero
                                                                                 : RawPixels::kZeroRgb;
int BytesPerPixel(RawPixels pixels);

// The stream's start: the file header, an open-ended segment counting time
// in milliseconds and one video track of width x height frames. The
// track's default duration, frameUs, is what the encoder takes for the
// frame rate and for the length of the last frame.
std::string RawFrameStreamHeader(int width, int height, RawPixels pixels, int64_t frameUs);

// What goes before one frame's frameBytes of pixels: a cluster starting at
// timeMs that holds the frame as one key block.
std::string RawFrameHeader(int64_t timeMs, size_t frameBytes);
