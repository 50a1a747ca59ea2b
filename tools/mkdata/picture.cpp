/*
 * Turns floating-point RGB pictures into 16-bit pixels and the bytes of 16-bit or 24-bit TGA
 * files, and supplies a deterministic lattice hash with the smooth tiling value noise built on it.
 */
#include "mkdata/picture.h"

#include <algorithm>

#include "assets/tga_header.h"

namespace {

// Clamps to 0..1, scales to 31 and rounds half up: 0.5 gives 16.
int FiveBits(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 31.0f + 0.5f); }

// Smoothstep: 0 maps to 0 and 1 to 1 with zero slope at both ends, so noise cells join without
// creases.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

} // namespace

uint16_t PackRgb555(Rgb colour)
{
    // The top bit stays zero.
    return static_cast<uint16_t>((FiveBits(colour.r) << 10) | (FiveBits(colour.g) << 5) | FiveBits(colour.b));
}

std::vector<uint8_t> EncodeTga16(int width, int height, bool topLeft, const std::vector<uint16_t>& pixels)
{
    const auto header = MakeTgaHeader(width, height, topLeft);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(bytes.size() + 2 * pixels.size());
    // Low byte first, as TGA stores 16-bit pixels.
    for (uint16_t p : pixels) {
        bytes.push_back(static_cast<uint8_t>(p));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
    }
    return bytes;
}

std::vector<uint8_t> EncodeTga24(int width, int height, const std::vector<Rgb>& picture)
{
    // Uncompressed true colour, no ID or colour map, 24 bits, bottom-left origin.
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                  static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 24, 0};
    bytes.reserve(bytes.size() + 3 * picture.size());
    const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // The picture is top-down, so the last row is written first; channels go out blue, green, red.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const Rgb& c = picture[static_cast<size_t>(y) * width + x];
            bytes.push_back(channel(c.b));
            bytes.push_back(channel(c.g));
            bytes.push_back(channel(c.r));
        }
    return bytes;
}

float HashUnit(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits over 2^24 give a value in [0, 1).
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float TiledNoise(float x, float y, int size, int period, uint32_t seed)
{
    // Example: size 64 with period 16 gives cells 4 pixels wide.
    const float cell = static_cast<float>(size) / static_cast<float>(period);
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Smooth(fx - static_cast<float>(ix)), ty = Smooth(fy - static_cast<float>(iy));
    auto at = [&](int cx, int cy) {
        // Wrapping the cell index makes index `period` hash like 0, so the right and bottom edges
        // match the left and top.
        return HashUnit(static_cast<uint32_t>(((cx % period) + period) % period),
                        static_cast<uint32_t>(((cy % period) + period) % period), seed);
    };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}
