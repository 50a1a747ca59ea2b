// The XM module header check, on memory so it can be tested and fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kXmHeaderMinBytes = 64;

// True when data starts like an extended module: the 17-byte ID text
// "Extended Module: ", the 0x1A marker at byte 37, and a header size (the
// 32-bit little-endian field at byte 60, counted from there) that fits.
bool IsXmHeader(const uint8_t* data, size_t size);
