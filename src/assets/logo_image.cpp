/*
 * Loading a logo goes through LoadLogoImage, which reads the file, joins the size and header
 * complaints into one warning, and then passes the bytes to LoadLogoImageFromMemory. That routine
 * replaces logoImages[index] with a new zeroed buffer, fills it with little-endian pixel pairs
 * taken from offset 18, and converts the first logoPixelCount pixels to RGB565. The header's
 * fields never change how the pixels are read.
 */
#include "assets/logo_image.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "assets/asset_file.h"
#include "assets/tga_header.h"

uint16_t* logoImages[2] = {};
int logoPixelCount = kLogoPixels;

void LoadLogoImageFromMemory(int index, const uint8_t* data, size_t size)
{
    assert(index == 0 || index == 1);
    delete[] logoImages[index];
    // The buffer is zeroed, so the OR below builds each pixel from its two bytes, and pixels the
    // data does not reach stay 0.
    uint16_t* image = new uint16_t[kLogoPixels]();
    logoImages[index] = image;

    // Pixels sit right after the header, whatever the header says.
    const size_t pixelBytes = size > kTgaHeaderBytes ? size - kTgaHeaderBytes : 0;
    // The copy is capped at the 53120 pixel bytes of a 320 x 83 file. An odd byte count leaves the
    // last pixel's high byte 0.
    const size_t copied = std::min(pixelBytes, kLogoFileBytes - kTgaHeaderBytes);
    for (size_t b = 0; b < copied; ++b)
        image[b / 2] |= static_cast<uint16_t>(data[kTgaHeaderBytes + b] << (8 * (b % 2)));

    // The clamp keeps a changed logoPixelCount inside the buffer. Pixels past the count keep their
    // file format.
    const int count = std::clamp(logoPixelCount, 0, kLogoPixels);
    for (int i = 0; i < count; ++i)
        image[i] = LogoPixelToRgb565(image[i]);
}

void LoadLogoImage(int index, const char* path)
{
    const FileBytes read = ReadAssetFile(path, kLogoFileBytes);
    std::string problem = DescribeLoadProblem(read, kLogoFileBytes, TrailingBytes::kAllowed);
    const std::string mismatch =
        DescribeTgaMismatch(read.bytes.data(), read.bytes.size(), kLogoWidth, kLogoHeight, true);
    if (!mismatch.empty()) {
        // Both complaints are joined with "; " so that each file gets at most one warning.
        if (!problem.empty())
            problem += "; ";
        problem += "header disagrees with the 320 x 83 16-bit layout (" + mismatch +
                   "); pixels read by the fixed offsets anyway";
    }
    if (!problem.empty())
        WarnAsset(path, problem);
    LoadLogoImageFromMemory(index, read.bytes.data(), read.bytes.size());
}
