/*
 * MakeTgaHeader and DescribeTgaMismatch share one byte layout: the image type at byte 2, width and
 * height as little-endian 16-bit values at 12 and 14, bits per pixel at 16 and the descriptor at
 * 17. DescribeTgaMismatch collects every disagreement into one comma-separated text through
 * Append, for the caller to place inside a warning.
 */
#include "assets/tga_header.h"

namespace {

constexpr uint8_t kTrueColour = 2;      // uncompressed true-colour image type
constexpr uint8_t kOriginTop = 0x20;    // descriptor bit 5
constexpr uint8_t kOriginRight = 0x10;  // descriptor bit 4

int ReadLe16(const uint8_t* p) { return p[0] | (p[1] << 8); }

void Append(std::string& text, const std::string& item)
{
    if (!text.empty())
        text += ", ";
    text += item;
}

} // namespace

std::array<uint8_t, kTgaHeaderBytes> MakeTgaHeader(int width, int height, bool topLeft)
{
    std::array<uint8_t, kTgaHeaderBytes> header{};
    header[2] = kTrueColour;
    // The low byte comes first, so 320 is stored as 0x40, 0x01. Values above 65535 lose their high
    // bits.
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = 16;
    // Only bit 5 may be set, and all other descriptor bits are 0.
    header[17] = topLeft ? kOriginTop : 0;
    return header;
}

std::string DescribeTgaMismatch(const uint8_t* data, size_t size, int width, int height,
                                bool requireBottomLeft)
{
    // A too-short header gives the same empty text as full agreement, so a short file must be
    // reported by other means.
    if (size < static_cast<size_t>(kTgaHeaderBytes))
        return {};
    std::string problems;
    if (data[0] != 0)
        Append(problems, "has an ID field of " + std::to_string(data[0]) + " bytes");
    if (data[1] != 0)
        Append(problems, "has a colour map");
    if (data[2] != kTrueColour)
        Append(problems, "image type " + std::to_string(data[2]) + ", not uncompressed true-colour (2)");
    if (data[16] != 16)
        Append(problems, std::to_string(data[16]) + " bits per pixel, not 16");
    const int w = ReadLe16(data + 12), h = ReadLe16(data + 14);
    if (w != width || h != height)
        Append(problems, std::to_string(w) + " x " + std::to_string(h) + " pixels, not " +
                             std::to_string(width) + " x " + std::to_string(height));
    // Setting either bit fails the check. For example, a header from MakeTgaHeader with topLeft
    // true has descriptor 0x20 and is reported.
    if (requireBottomLeft && (data[17] & (kOriginTop | kOriginRight)) != 0)
        Append(problems, "origin not at the bottom left");
    return problems;
}
