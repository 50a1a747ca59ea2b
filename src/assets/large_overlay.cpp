/*
 * Loads the enlarged overlay pictures from uncompressed 24-bit TGA files whose size is a whole
 * multiple of the logo's. Each is unpacked into top-down rows of red, green and blue packed in one
 * word. Any failed check gives an empty overlay plus a problem text.
 */
#include "assets/large_overlay.h"

#include "assets/asset_file.h"
#include "assets/logo_image.h"
#include "assets/tga_header.h"

namespace {

constexpr int kMaxFactor = 24;
// The read cap fits the largest accepted picture, 24 times the logo each way at three bytes a
// pixel, plus the header.
constexpr size_t kMaxBytes = kTgaHeaderBytes + size_t{3} * kLogoWidth * kMaxFactor * kLogoHeight * kMaxFactor;

const char* const kPaths[2] = {"\\My Documents\\Data\\a1-large.tga", "\\My Documents\\Data\\a2-large.tga"};

} // namespace

LargeOverlay ParseLargeOverlay(const uint8_t* data, size_t size, std::string& problem)
{
    if (size < kTgaHeaderBytes) {
        problem = "shorter than a TGA header";
        return {};
    }
    // Width and height are little-endian 16-bit header fields.
    const int width = data[12] | data[13] << 8, height = data[14] | data[15] << 8;
    if (data[0] != 0 || data[1] != 0 || data[2] != 2 || data[16] != 24) {
        problem = "not an uncompressed 24-bit TGA picture";
        return {};
    }
    const int factor = width / kLogoWidth;
    // The factor is taken from the width alone; the exact checks then turn away a width with a
    // remainder or a height that disagrees.
    if (factor < 2 || factor > kMaxFactor || width != factor * kLogoWidth || height != factor * kLogoHeight) {
        problem = "size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is not a whole multiple (2 to 24) of 320 x 83";
        return {};
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    if (size < kTgaHeaderBytes + 3 * pixels) {
        problem = "the pixels are cut short";
        return {};
    }
    LargeOverlay out;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixels);
    // Descriptor bit 0x20 marks top-to-bottom rows; without it the first stored row is the bottom
    // one.
    const bool topFirst = (data[17] & 0x20) != 0;
    const uint8_t* p = data + kTgaHeaderBytes;
    for (int row = 0; row < height; ++row) {
        uint32_t* line = out.pixels.data() + static_cast<size_t>(topFirst ? row : height - 1 - row) * width;
        for (int x = 0; x < width; ++x, p += 3)
            line[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    return out;
}

LargeOverlay LoadLargeOverlay(int index)
{
    const FileBytes read = ReadAssetFile(kPaths[index], kMaxBytes);
    // A failed read gives an empty overlay with no warning.
    if (!read.error.empty())
        return {};  // absent: the originals serve
    std::string problem;
    LargeOverlay overlay = ParseLargeOverlay(read.bytes.data(), read.bytes.size(), problem);
    if (!problem.empty())
        WarnAsset(kPaths[index], problem + "; the 320 x 83 overlay is enlarged instead");
    return overlay;
}
