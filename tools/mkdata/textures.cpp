#include "mkdata/textures.h"

#include <algorithm>
#include <cmath>

#include "mkdata/picture.h"

namespace {

constexpr int kSize = 64;

// A colour family seen at one of a fixed number of brightness steps: bounds
// the number of distinct colours a family can contribute.
uint16_t Shade(Rgb base, float brightness, int steps)
{
    const float q = std::round(std::clamp(brightness, 0.0f, 1.5f) * static_cast<float>(steps)) / static_cast<float>(steps);
    return PackRgb555(Scale(base, q));
}

// Relief of a square panel of side `side` centred on (0, 0): light from the
// top left raises the top and left bevels and darkens the bottom and right.
float BevelLight(float u, float v, float edge, float width)
{
    if (edge >= width)
        return 0.0f;
    const float strength = 1.0f - edge / width;
    if (std::abs(u) > std::abs(v))
        return (u < 0 ? 0.35f : -0.40f) * strength;
    return (v < 0 ? 0.35f : -0.40f) * strength;
}

} // namespace

std::vector<uint16_t> DrawFloorTexture()
{
    const Rgb deepBlue{0.26f, 0.36f, 0.62f};
    const Rgb paleSteel{0.42f, 0.50f, 0.56f};
    const Rgb groove{0.10f, 0.11f, 0.17f};
    const Rgb rivet{0.78f, 0.76f, 0.66f};
    constexpr int kSteps = 40;

    std::vector<uint16_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Four 32 x 32 panels; coordinates from the panel centre.
            const float u = static_cast<float>(x % 32) + 0.5f - 16.0f;
            const float v = static_cast<float>(y % 32) + 0.5f - 16.0f;
            const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
            const float edge = 16.0f - std::max(std::abs(u), std::abs(v));
            uint16_t colour;
            if (edge < 1.5f) {
                colour = Shade(groove, 0.8f + 0.4f * TiledNoise(x, y, kSize, 16, 7), kSteps);
            } else {
                // Brushed grain runs across the dark panels and along the pale ones,
                // so the checker still reads where light is flat.
                const float grain = dark ? TiledNoise(x * 1.0f, y * 8.0f, kSize, 8, 11)
                                         : TiledNoise(x * 8.0f, y * 1.0f, kSize, 8, 13);
                float b = 0.86f + 0.16f * grain + 0.10f * TiledNoise(x, y, kSize, 4, 17);
                b += BevelLight(u, v, edge - 1.5f, 3.0f);
                // An engraved ring with a raised boss inside.
                const float r = std::sqrt(u * u + v * v);
                if (r > 8.5f && r < 10.5f)
                    b = 0.35f + (v < 0 ? -0.1f : 0.15f) * (r - 8.5f) / 2.0f;
                else if (r <= 8.5f)
                    b += 0.08f - 0.02f * r + (u + v < 0 ? 0.06f : -0.04f);
                colour = Shade(dark ? deepBlue : paleSteel, b, kSteps);
                // Rivets in the panel corners.
                const float du = std::abs(u) - 12.0f, dv = std::abs(v) - 12.0f;
                const float rr = du * du + dv * dv;
                if (rr < 2.3f)
                    colour = Shade(rivet, (u < 0 || v < 0) ? 1.0f : 0.55f, kSteps);
            }
            pixels[y * kSize + x] = colour;
        }
    }
    return pixels;
}

std::vector<uint16_t> DrawWallTexture()
{
    const Rgb bricks[3] = {{0.62f, 0.30f, 0.20f}, {0.56f, 0.26f, 0.19f}, {0.66f, 0.38f, 0.24f}};
    const Rgb mortar{0.52f, 0.50f, 0.46f};
    constexpr int kSteps = 32;

    std::vector<uint16_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        const int row = y / 8;
        const int shift = (row % 2) * 8;  // running bond: every other course moves half a brick
        for (int x = 0; x < kSize; ++x) {
            const int bx = (x + shift) % kSize;
            const int brick = bx / 16;
            const int px = bx % 16, py = y % 8;
            const float noise = TiledNoise(x, y, kSize, 16, 23);
            uint16_t colour;
            if (px == 15 || py == 7) {
                colour = Shade(mortar, 0.75f + 0.3f * noise, kSteps);
            } else {
                const int kind = static_cast<int>(HashUnit(brick, row, 31) * 3.0f);
                float b = 0.85f + 0.2f * noise + 0.1f * HashUnit(brick, row, 37);
                if (py == 0 || px == 0)
                    b += 0.12f;
                if (py == 6 || px == 14)
                    b -= 0.15f;
                colour = Shade(bricks[kind], b, kSteps);
            }
            pixels[y * kSize + x] = colour;
        }
    }
    return pixels;
}
