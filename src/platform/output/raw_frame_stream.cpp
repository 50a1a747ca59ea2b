/*
 * Builds the bytes of a minimal Matroska stream of uncompressed video. It writes one stream
 * header, made of the file header, an open-sized segment and a single video track, then one
 * cluster header per frame that the caller follows with that frame's pixel bytes. Id, Size,
 * Element and Unsigned compose every element: the ID bytes, an 8-byte size field, then the
 * payload.
 */
#include "platform/output/raw_frame_stream.h"

namespace {

// Element IDs, with their length marker bits, as the Matroska format defines them.
constexpr uint32_t kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7,
                   kEbmlMaxIdLength = 0x42F2, kEbmlMaxSizeLength = 0x42F3, kDocType = 0x4282,
                   kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285;
constexpr uint32_t kSegment = 0x18538067, kInfo = 0x1549A966, kTimestampScale = 0x2AD7B1, kWritingApp = 0x5741;
constexpr uint32_t kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackUid = 0x73C5,
                   kTrackType = 0x83, kFlagLacing = 0x9C, kDefaultDuration = 0x23E383, kCodecId = 0x86,
                   kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA, kColourSpace = 0x2EB524;
constexpr uint32_t kCluster = 0x1F43B675, kTimestamp = 0xE7, kSimpleBlock = 0xA3;

constexpr int kVideoTrackType = 1;
constexpr uint8_t kKeyFrame = 0x80;

// Drops only leading zero bytes, so 0x4286 becomes two bytes and 0xAE one.
std::string Id(uint32_t id)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0)
            bytes += static_cast<char>((id >> shift) & 0xFF);
    return bytes;
}

// Every size in its 8-byte form: simple, and any size fits.
std::string Size(uint64_t size)
{
    // A 0x01 marker followed by seven big-endian bytes, eight bytes in all; size 10 becomes 01 00
    // 00 00 00 00 00 0A.
    std::string bytes(1, '\x01');
    for (int shift = 48; shift >= 0; shift -= 8)
        bytes += static_cast<char>((size >> shift) & 0xFF);
    return bytes;
}

std::string Element(uint32_t id, const std::string& payload) { return Id(id) + Size(payload.size()) + payload; }

std::string Unsigned(uint32_t id, uint64_t value)
{
    std::string bytes;
    // Always eight big-endian bytes; a value of 1 is seven zero bytes and then 01.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return Element(id, bytes);
}

// The layout's four-character code, as ffmpeg's raw video reader knows it.
std::string FourCc(RawPixels pixels)
{
    switch (pixels) {
    case RawPixels::kRgb24:
        return std::string("RGB\x18", 4);
    case RawPixels::kBgrZero:
        return std::string("BGR\0", 4);
    case RawPixels::kZeroRgb:
        return std::string("\0RGB", 4);
    }
    return std::string();
}

} // namespace

// kRgb24 packs three bytes per pixel; both word layouts use four.
int BytesPerPixel(RawPixels pixels) { return pixels == RawPixels::kRgb24 ? 3 : 4; }

std::string RawFrameStreamHeader(int width, int height, RawPixels pixels, int64_t frameUs)
{
    const std::string header = Unsigned(kEbmlVersion, 1) + Unsigned(kEbmlReadVersion, 1) +
                               Unsigned(kEbmlMaxIdLength, 4) + Unsigned(kEbmlMaxSizeLength, 8) +
                               Element(kDocType, "matroska") + Unsigned(kDocTypeVersion, 4) +
                               Unsigned(kDocTypeReadVersion, 2);
    // A scale of 1000000 nanoseconds makes the cluster timestamps count milliseconds.
    const std::string info = Unsigned(kTimestampScale, 1000000) + Element(kWritingApp, "velmora");
    const std::string video = Unsigned(kPixelWidth, static_cast<uint64_t>(width)) +
                              Unsigned(kPixelHeight, static_cast<uint64_t>(height)) +
                              Element(kColourSpace, FourCc(pixels));
    const std::string track = Unsigned(kTrackNumber, 1) + Unsigned(kTrackUid, 1) +
                              Unsigned(kTrackType, kVideoTrackType) + Unsigned(kFlagLacing, 0) +
                              Unsigned(kDefaultDuration, static_cast<uint64_t>(frameUs) * 1000) +
                              Element(kCodecId, "V_UNCOMPRESSED") + Element(kVideo, video);
    // A size of all ones: "unknown", the segment ends with the stream.
    return Element(kEbml, header) + Id(kSegment) + "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + Element(kInfo, info) +
           Element(kTracks, Element(kTrackEntry, track));
}

std::string RawFrameHeader(int64_t timeMs, size_t frameBytes)
{
    // Track 1, no offset from the cluster's time, a key frame.
    const std::string blockStart = std::string("\x81\x00\x00", 3) + static_cast<char>(kKeyFrame);
    const std::string timestamp = Unsigned(kTimestamp, static_cast<uint64_t>(timeMs));
    const uint64_t blockSize = blockStart.size() + frameBytes;
    // Counts the timestamp element (1 ID + 8 size + 8 value = 17 bytes), the SimpleBlock ID, its
    // 8-byte size field and the block, including pixels the caller writes later. With frameBytes
    // 57600, blockSize is 57604 and clusterSize is 57630.
    const uint64_t clusterSize = timestamp.size() + Id(kSimpleBlock).size() + 8 + blockSize;
    return Id(kCluster) + Size(clusterSize) + timestamp + Id(kSimpleBlock) + Size(blockSize) + blockStart;
}
