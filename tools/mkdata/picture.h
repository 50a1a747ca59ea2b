// Pictures the generator draws: floating-point RGB canvases turned into the
// 16-bit pixels (x RRRRR GGGGG BBBBB) and TGA files the demo reads. Only
// +, -, *, / and sqrt are used on floats, so every run gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0 to 1
};

inline Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Each channel clamped to 0..1 and rounded to five bits.
uint16_t PackRgb555(Rgb colour);

// An uncompressed 16-bit TGA file: header, then the pixels in the order given
// (rows bottom to top unless topLeft).
std::vector<uint8_t> EncodeTga16(int width, int height, bool topLeft, const std::vector<uint16_t>& pixels);

// An uncompressed 24-bit TGA file of a top-down picture, written bottom row
// first; each channel clamped and rounded to eight bits.
std::vector<uint8_t> EncodeTga24(int width, int height, const std::vector<Rgb>& picture);

// Deterministic hash of a lattice point to 0..1.
float HashUnit(uint32_t x, uint32_t y, uint32_t seed);

// Smooth value noise, periodic in both axes with `period` lattice cells
// spanning `size` pixels (size divisible by period): tiles seamlessly.
float TiledNoise(float x, float y, int size, int period, uint32_t seed);
