#include "mkdata/overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mkdata/bitmap_font.h"
#include "mkdata/picture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 83;
constexpr int kSuper = 4;       // supersampling per axis of the original size
constexpr int kLargeSuper = 2;  // and of the large one, already 12 samples an original pixel

// The size drawn: `scale` output pixels per original one, `super` samples
// per output pixel along each axis.
struct Grid {
    int scale, super;
    int Unit() const { return scale * super; }  // samples per original pixel
    int HiWidth() const { return kWidth * Unit(); }
    int HiHeight() const { return kHeight * Unit(); }
    int Width() const { return kWidth * scale; }
    int Height() const { return kHeight * scale; }
};

const char kTitle[] = "velmora";
constexpr float kCell = 5.0f;                     // output pixels per font cell
constexpr float kTitleTop = 9.0f;                 // output row of glyph row 0
constexpr float kXHeightTop = kTitleTop + 3 * kCell;
constexpr float kXHeightBottom = kTitleTop + kGlyphRows * kCell;
constexpr float kHorizon = kXHeightTop + 0.55f * (kXHeightBottom - kXHeightTop);
constexpr float kBarTop = 75.0f, kBarBottom = 80.0f, kBarLeft = 18.0f, kBarRight = 302.0f;

using Field = std::vector<float>;

// Three passes of a box blur approach a Gaussian; separable and exact to repeat.
void BoxBlur(Field& f, int width, int height, int radius)
{
    Field tmp(f.size());
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            float sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += f[y * width + std::clamp(x, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                tmp[y * width + x] = sum * scale;
                sum += f[y * width + std::min(x + radius + 1, width - 1)] - f[y * width + std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += tmp[std::clamp(y, 0, height - 1) * width + x];
            for (int y = 0; y < height; ++y) {
                f[y * width + x] = sum * scale;
                sum += tmp[std::min(y + radius + 1, height - 1) * width + x] - tmp[std::max(y - radius, 0) * width + x];
            }
        }
    }
}

// Black through deep red, orange and yellow to white: red leads, so along
// this ramp a brighter colour is also the greater RGB565 value.
Rgb Warm(float v)
{
    const Rgb stops[] = {{0, 0, 0}, {0.42f, 0.05f, 0.03f}, {0.95f, 0.40f, 0.06f}, {1.0f, 0.82f, 0.28f}, {1.0f, 1.0f, 0.88f}};
    v = std::clamp(v, 0.0f, 0.999f) * 4.0f;
    const int i = static_cast<int>(v);
    return Mix(stops[i], stops[i + 1], v - static_cast<float>(i));
}

// The title's letter mask at supersampled resolution, with the bar beneath.
Field TitleMask(const Grid& grid)
{
    const int kHiWidth = grid.HiWidth(), kHiHeight = grid.HiHeight();
    const float unit = static_cast<float>(grid.Unit());
    Field mask(kHiWidth * kHiHeight, 0.0f);
    int cells = -1;
    for (const char* c = kTitle; *c; ++c)
        cells += FindGlyph(*c)->Width() + 1;
    float left = (static_cast<float>(kWidth) - static_cast<float>(cells) * kCell) / 2.0f;
    auto fill = [&](float x0, float y0, float x1, float y1) {
        for (int y = static_cast<int>(y0 * unit); y < static_cast<int>(y1 * unit); ++y)
            for (int x = static_cast<int>(x0 * unit); x < static_cast<int>(x1 * unit); ++x)
                mask[y * kHiWidth + x] = 1.0f;
    };
    for (const char* c = kTitle; *c; ++c) {
        const Glyph* glyph = FindGlyph(*c);
        for (int row = 0; row < kGlyphRows; ++row)
            for (int col = 0; col < glyph->Width(); ++col)
                if (glyph->rows[row][col] == '#')
                    fill(left + col * kCell, kTitleTop + row * kCell, left + (col + 1) * kCell,
                         kTitleTop + (row + 1) * kCell);
        left += static_cast<float>(glyph->Width() + 1) * kCell;
    }
    fill(kBarLeft, kBarTop, kBarRight, kBarBottom);
    return mask;
}

// Rows bottom to top, as the loader wants them.
std::vector<uint16_t> ToFileOrder(const std::vector<Rgb>& picture)
{
    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[(kHeight - 1 - y) * kWidth + x] = PackRgb555(picture[y * kWidth + x]);
    return pixels;
}

} // namespace

namespace {

// The original size draws with exactly the arithmetic it always had: every
// scale factor below is 1 there.
std::vector<Rgb> DrawTitle(const Grid& grid)
{
    const int kHiWidth = grid.HiWidth(), kHiHeight = grid.HiHeight(), width = grid.Width();
    const float unit = static_cast<float>(grid.Unit());
    const float relief = unit / static_cast<float>(kSuper);  // 1 at the original size
    // Rounded letters: blur the blocky cells and cut at half height.
    Field shape = TitleMask(grid);
    BoxBlur(shape, kHiWidth, kHiHeight, static_cast<int>(0.42f * kCell * unit));
    for (float& v : shape)
        v = v > 0.5f ? 1.0f : 0.0f;
    // A softer copy gives the relief that the light picks out.
    Field height = shape;
    BoxBlur(height, kHiWidth, kHiHeight, 7 * grid.Unit() / kSuper);

    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;  // light from the upper left
    std::vector<Rgb> picture(static_cast<size_t>(width) * grid.Height());
    for (int y = 1; y < kHiHeight - 1; ++y) {
        for (int x = 1; x < kHiWidth - 1; ++x) {
            if (shape[y * kHiWidth + x] == 0.0f)
                continue;
            const float dx = height[y * kHiWidth + x + 1] - height[y * kHiWidth + x - 1];
            const float dy = height[(y + 1) * kHiWidth + x] - height[(y - 1) * kHiWidth + x];
            const float steepness = 8.0f * relief;
            float nx = -dx * steepness, ny = -dy * steepness, nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len, ny /= len, nz /= len;
            const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // Specular: the half vector between light and viewer (0, 0, 1).
            float hx = lx, hy = ly, hz = lz + 1.0f;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            float s = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
            s *= s, s *= s, s *= s, s *= s, s *= s;  // ^32

            // Chrome: a bright sky fading to a dark horizon, then a bright ground.
            const float row = (static_cast<float>(y) + 0.5f) / unit;
            const float t = std::clamp((row - kXHeightTop) / (kXHeightBottom - kXHeightTop), -0.4f, 1.0f);
            float v = row > kHorizon || row > kBarTop - 1 ? 0.30f + 0.50f * (t - 0.55f) / 0.45f
                                                          : 1.00f - 0.50f * (t + 0.4f) / 0.95f;
            v += 0.55f * (diffuse - 0.72f) + 0.5f * s;
            const Rgb colour = Scale(Warm(v), 1.0f / static_cast<float>(grid.super * grid.super));
            Rgb& out = picture[(y / grid.super) * width + x / grid.super];
            out = {out.r + colour.r, out.g + colour.g, out.b + colour.b};
        }
    }
    return picture;
}

std::vector<Rgb> DrawLight(const Grid& grid)
{
    const int kHiWidth = grid.HiWidth(), kHiHeight = grid.HiHeight(), width = grid.Width();
    const float unit = static_cast<float>(grid.Unit());
    const float centreX = 232.0f, centreY = kHorizon;
    std::vector<Rgb> picture(static_cast<size_t>(width) * grid.Height());
    for (int y = 0; y < kHiHeight; ++y) {
        for (int x = 0; x < kHiWidth; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / unit, py = (static_cast<float>(y) + 0.5f) / unit;
            const float dx = px - centreX, dy = py - centreY;
            // The streak: bright across the middle, thinning to the edges.
            const float along = 1.0f / (1.0f + (dx / 110.0f) * (dx / 110.0f));
            const float thin = 0.6f + 0.4f * along;
            const float core = along / (1.0f + (dy / (0.9f * thin)) * (dy / (0.9f * thin)));
            const float glow = along / (1.0f + (dy / (5.0f * thin)) * (dy / (5.0f * thin)));
            // The flare: a halo and a short vertical spike at the brightest point.
            const float r2 = dx * dx + dy * dy;
            const float soft = 1.0f / (1.0f + r2 / 40.0f);
            const float halo = soft * soft;
            const float spike = 1.0f / (1.0f + dx * dx / 0.8f) / (1.0f + dy * dy / 260.0f);
            // A faint ghost line under the streak.
            const float ghost = 0.25f * along / (1.0f + ((dy - 9.0f) / 0.8f) * ((dy - 9.0f) / 0.8f));

            const float blue = std::min(1.0f, 0.55f * glow + 0.5f * halo + ghost);
            const float white = std::min(1.0f, core + 0.9f * spike + 0.6f * halo * halo);
            Rgb colour{0.10f * blue + 0.05f * blue * blue, 0.45f * blue, 1.0f * blue};
            colour = Mix(colour, Rgb{1.0f, 1.0f, 1.0f}, white);
            colour = Scale(colour, 1.0f / static_cast<float>(grid.super * grid.super));
            Rgb& out = picture[(y / grid.super) * width + x / grid.super];
            out = {out.r + colour.r, out.g + colour.g, out.b + colour.b};
        }
    }
    return picture;
}

} // namespace

std::vector<uint16_t> DrawTitleOverlay() { return ToFileOrder(DrawTitle({1, kSuper})); }

std::vector<uint16_t> DrawLightOverlay() { return ToFileOrder(DrawLight({1, kSuper})); }

std::vector<uint8_t> DrawLargeTitleOverlay() { return EncodeTga24(kWidth * kLargeScale, kHeight * kLargeScale, DrawTitle({kLargeScale, kLargeSuper})); }

std::vector<uint8_t> DrawLargeLightOverlay() { return EncodeTga24(kWidth * kLargeScale, kHeight * kLargeScale, DrawLight({kLargeScale, kLargeSuper})); }
