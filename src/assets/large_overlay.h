// The intro overlays' larger versions, for pictures finer than 320 x 180:
// 24-bit TGA files "a1-large.tga" and "a2-large.tga" beside the originals,
// k * 320 x k * 83 pixels (k from 2 to 24), black meaning transparent as 0
// does in the originals. Optional: a data set without them (made elsewhere,
// or older) has its originals enlarged instead, with no warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LargeOverlay {
    int width = 0;                 // 0: none
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// The picture in a file's bytes; none, and the reason in problem, when the
// header is not that of an uncompressed 24-bit picture of an allowed size
// or the pixels are short.
LargeOverlay ParseLargeOverlay(const uint8_t* data, size_t size, std::string& problem);

// Reads overlay index (0 the title, 1 the light) from the data folder: none
// when the file is absent, none and one warning when it is damaged.
LargeOverlay LoadLargeOverlay(int index);
