// The XM module checks, on memory so they can be tested and fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kXmHeaderMinBytes = 64;

// True when data starts like an extended module: the 17-byte ID text
// "Extended Module: ", the 0x1A marker at byte 37, and a header size (the
// 32-bit little-endian field at byte 60, counted from there) that fits.
bool IsXmHeader(const uint8_t* data, size_t size);

// How many bytes a version 1.04 module says it spans: header, patterns,
// instruments and their sample data, as its own size fields add up. Walking
// stops where the data ends, so a cut-off file gives more than its size and
// bytes after the last sample are not counted. 0 when the data is no XM
// header or of another version, whose layout differs.
uint64_t XmDeclaredBytes(const uint8_t* data, size_t size);
