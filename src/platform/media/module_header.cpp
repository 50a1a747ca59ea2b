#include "platform/media/module_header.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kXmId[] = "Extended Module: ";
constexpr size_t kXmIdLength = sizeof(kXmId) - 1;  // 17
constexpr size_t kXmMarkerOffset = 37;
constexpr uint8_t kXmMarker = 0x1A;
constexpr size_t kXmVersionOffset = 58;
constexpr unsigned kXmVersion104 = 0x0104;
// The header size field counts from here.
constexpr size_t kXmHeaderSizeOffset = 60;
constexpr size_t kXmPatternCountOffset = 70;
constexpr size_t kXmInstrumentCountOffset = 72;

// Offsets inside a pattern header and an instrument header.
constexpr uint64_t kPatternPackedSizeOffset = 7;
constexpr uint64_t kInstrumentSampleCountOffset = 27;
constexpr uint64_t kInstrumentSampleHeaderSizeOffset = 29;
// Every header at least spans its own 32-bit size field, so each step of the
// walk moves on and a hostile count cannot keep it going past the data.
constexpr uint64_t kMinStep = 4;

uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

} // namespace

bool IsXmHeader(const uint8_t* data, size_t size)
{
    if (!data || size < kXmHeaderMinBytes)
        return false;
    if (std::memcmp(data, kXmId, kXmIdLength) != 0 || data[kXmMarkerOffset] != kXmMarker)
        return false;
    const uint32_t headerSize = Le32(data + kXmHeaderSizeOffset);
    return headerSize >= 4 && headerSize <= size - kXmHeaderSizeOffset;
}

uint64_t XmDeclaredBytes(const uint8_t* data, size_t size)
{
    if (!IsXmHeader(data, size) || Le16(data + kXmVersionOffset) != kXmVersion104 ||
        Le32(data + kXmHeaderSizeOffset) < kXmInstrumentCountOffset + 2 - kXmHeaderSizeOffset)
        return 0;
    // A field the data does not reach: the module needs at least that far.
    const auto cutBefore = [size](uint64_t end) { return end > size; };
    const uint32_t patterns = Le16(data + kXmPatternCountOffset);
    const uint32_t instruments = Le16(data + kXmInstrumentCountOffset);
    uint64_t at = kXmHeaderSizeOffset + Le32(data + kXmHeaderSizeOffset);

    for (uint32_t p = 0; p < patterns && at <= size; ++p) {
        if (cutBefore(at + kPatternPackedSizeOffset + 2))
            return at + kPatternPackedSizeOffset + 2;
        at += std::max<uint64_t>(Le32(data + at), kMinStep) + Le16(data + at + kPatternPackedSizeOffset);
    }
    for (uint32_t i = 0; i < instruments && at <= size; ++i) {
        if (cutBefore(at + kInstrumentSampleCountOffset + 2))
            return at + kInstrumentSampleCountOffset + 2;
        const uint32_t samples = Le16(data + at + kInstrumentSampleCountOffset);
        uint64_t sampleHeaderSize = 0;
        if (samples > 0) {
            if (cutBefore(at + kInstrumentSampleHeaderSizeOffset + 4))
                return at + kInstrumentSampleHeaderSizeOffset + 4;
            sampleHeaderSize = std::max<uint64_t>(Le32(data + at + kInstrumentSampleHeaderSizeOffset), kMinStep);
        }
        at += std::max<uint64_t>(Le32(data + at), kMinStep);
        // The sample headers come first, then all their data.
        uint64_t sampleBytes = 0;
        for (uint32_t s = 0; s < samples; ++s) {
            if (cutBefore(at + 4))
                return at + 4;
            sampleBytes += Le32(data + at);
            at += sampleHeaderSize;
        }
        at += sampleBytes;
    }
    return at;
}
