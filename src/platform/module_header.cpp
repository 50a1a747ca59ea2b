/*
 * Checks a memory buffer for the XM signature: the ID text, the marker byte, and a header size
 * that lies inside the buffer.
 */
#include "platform/module_header.h"

#include <cstring>

namespace {
constexpr char kXmId[] = "Extended Module: ";
constexpr size_t kXmIdLength = sizeof(kXmId) - 1;  // 17
constexpr size_t kXmMarkerOffset = 37;
constexpr uint8_t kXmMarker = 0x1A;
// The header size field counts from here.
constexpr size_t kXmHeaderSizeOffset = 60;
} // namespace

bool IsXmHeader(const uint8_t* data, size_t size)
{
    if (!data || size < kXmHeaderMinBytes)
        return false;
    if (std::memcmp(data, kXmId, kXmIdLength) != 0 || data[kXmMarkerOffset] != kXmMarker)
        return false;
    const uint8_t* field = data + kXmHeaderSizeOffset;
    uint32_t headerSize = field[0] | field[1] << 8 | field[2] << 16 | static_cast<uint32_t>(field[3]) << 24;
    // The size counts from byte 60, and the 64-byte minimum keeps the subtraction from wrapping; a
    // 64-byte buffer accepts only size 4.
    return headerSize >= 4 && headerSize <= size - kXmHeaderSizeOffset;
}
