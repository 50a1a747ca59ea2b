// The two intro overlay images: 320 x 83 pixels, read from 16-bit TGA files by
// fixed offsets and converted to RGB565. Pixel value 0 is transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kLogoWidth = 320;
constexpr int kLogoHeight = 83;
constexpr int kLogoPixels = kLogoWidth * kLogoHeight;               // 26560
constexpr size_t kLogoFileBytes = 18 + 2 * static_cast<size_t>(kLogoPixels);  // header + pixels

extern uint16_t* logoImages[2];  // LoadLogoImage; read by the intro. Rows in file order.
extern int logoPixelCount;       // pixels converted per image: 26560

// File pixel (x RRRRR GGGGG BBBBB) to RGB565; green's low bit becomes 0.
constexpr uint16_t LogoPixelToRgb565(uint16_t p)
{
    return static_cast<uint16_t>(((p >> 5) << 6) | (p & 0x001F));
}

// Fills logoImages[index] from the bytes of a .tga file taken by the fixed
// offsets; pixels the data does not reach are 0. Bytes past the pixels are ignored.
void LoadLogoImageFromMemory(int index, const uint8_t* data, size_t size);

// Loads the file at a device path ("\My Documents\Data\a1.tga"). A missing,
// unreadable or short file, or a header that disagrees with the fixed layout,
// gets one warning on stderr; the image is filled all the same.
void LoadLogoImage(int index, const char* path);
