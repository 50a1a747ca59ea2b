#include <algorithm>
#include <cmath>

#include "assets/large_overlay.h"
#include "assets/logo_image.h"
#include "remaster/remaster_renderer.h"
#include "state/render_state.h"

namespace {

// A picture to scale: 0x00RRGGBB pixels, black transparent.
struct Source {
    const uint32_t* pixels;
    int width, height;
};

// Colour and coverage of a source pixel, coverage 1 where it is not black.
struct Sample {
    float r = 0, g = 0, b = 0, a = 0;
};

Sample SampleAt(const Source& s, int x, int y)
{
    const uint32_t p = s.pixels[static_cast<size_t>(y) * s.width + x];
    return {static_cast<float>(p >> 16 & 255), static_cast<float>(p >> 8 & 255), static_cast<float>(p & 255),
            p != 0 ? 1.0f : 0.0f};
}

uint32_t PackLayer(const Sample& s)
{
    const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return byte(s.a * 255) << 24 | byte(s.r) << 16 | byte(s.g) << 8 | byte(s.b);
}

// The source resampled to width x height: the mean of the source pixels
// under each pixel where it shrinks, bilinear between pixel centres where
// it grows (a clean enlargement: no blocks, edges fading over one source
// pixel into transparency, as the colours weighted by coverage do).
void Resample(const Source& s, int width, int height, uint32_t* out)
{
    const double fx = static_cast<double>(s.width) / width, fy = static_cast<double>(s.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Sample sum;
            if (fx > 1.0) {
                const int x0 = static_cast<int>(x * fx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * fx));
                const int y0 = static_cast<int>(y * fy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * fy));
                for (int j = y0; j < std::min(y1, s.height); ++j)
                    for (int i = x0; i < std::min(x1, s.width); ++i) {
                        const Sample p = SampleAt(s, i, j);
                        sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
                    }
                const float n = static_cast<float>((std::min(y1, s.height) - y0) * (std::min(x1, s.width) - x0));
                sum = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
            } else {
                const double sx = (x + 0.5) * fx - 0.5, sy = (y + 0.5) * fy - 0.5;
                const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
                const float wx = static_cast<float>(sx - ix), wy = static_cast<float>(sy - iy);
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const int px = ix + i, py = iy + j;
                        if (px < 0 || py < 0 || px >= s.width || py >= s.height) continue;  // transparent outside
                        const float w = (i ? wx : 1 - wx) * (j ? wy : 1 - wy);
                        const Sample p = SampleAt(s, px, py);
                        sum = {sum.r + w * p.r, sum.g + w * p.g, sum.b + w * p.b, sum.a + w * p.a};
                    }
            }
            out[static_cast<size_t>(y) * width + x] = PackLayer(sum);
        }
    }
}

// a over b, both weighted by their coverage.
uint32_t Over(uint32_t a, uint32_t b)
{
    const uint32_t keep = 255 - (a >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (a >> shift & 255) + ((b >> shift & 255) * keep + 127) / 255;
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

} // namespace

int RemasterIntroLayerHeight(int width)
{
    return std::max(1, static_cast<int>(std::lround(kLogoHeight * (width / static_cast<double>(kFrameWidth)))));
}

void RemasterRenderer::PrepareIntroLayers()
{
    introReady = true;
    for (int k = 0; k < 2; ++k) {
        const LargeOverlay large = LoadLargeOverlay(k);
        std::vector<uint32_t> original;
        Source source{large.pixels.data(), large.width, large.height};
        if (large.width == 0) {
            // The original, file row 0 at the bottom, widened to 24 bits.
            original.resize(kLogoPixels);
            for (int row = 0; row < kLogoHeight; ++row)
                for (int x = 0; x < kLogoWidth; ++x) {
                    const uint16_t p = logoImages[k] ? logoImages[k][(kLogoHeight - 1 - row) * kLogoWidth + x] : 0;
                    original[static_cast<size_t>(row) * kLogoWidth + x] = p != 0 ? ExpandRgb565(p) : 0;
                }
            source = {original.data(), kLogoWidth, kLogoHeight};
        }
        Resample(source, width, introLayerHeight, introLayers[k].data());
    }
}

void RemasterRenderer::ComposeIntro(const IntroPose& pose)
{
    if (!introReady)
        PrepareIntroLayers();
    // Which image reaches a pixel later decides it, as in the exact intro.
    const bool firstOnTop = pose.firstTop > pose.secondTop ||
                            (pose.firstTop == pose.secondTop && pose.secondLeft > 0);
    // Frame point (column, row) lies at picture pixel (column * s, (row - 90) * s + H / 2):
    // each image stands at a whole pixel of the picture, a sixth of an
    // exact pixel apart at 1920 wide.
    const double scale = width / static_cast<double>(kFrameWidth);
    const auto place = [&](double frameRow) { return static_cast<int>(std::lround((frameRow - kFrameHeight / 2.0) * scale + height / 2.0)); };
    const int firstTop = place(pose.firstTop);
    const int secondTop = place(pose.secondTop);
    const int secondLeft = static_cast<int>(std::lround(pose.secondLeft * scale));
    const bool drawSecond = pose.drawSecond;
    const int bands = std::min(height, 4 * pool.Threads());
    pool.Run(bands, [&](int band, int) {
        const int from = static_cast<int>(static_cast<int64_t>(height) * band / bands);
        const int to = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands);
        for (int y = from; y < to; ++y) {
            uint32_t* out = picture.get() + static_cast<size_t>(y) * width;
            // Nothing is drawn where the exact frame has no pixels.
            if (exactRows[y] < 0 || exactRows[y] >= kFrameHeight) {
                std::fill_n(out, width, 0u);
                continue;
            }
            const int firstRow = y - firstTop, secondRow = y - secondTop;
            const uint32_t* first = firstRow >= 0 && firstRow < introLayerHeight
                                        ? introLayers[0].data() + static_cast<size_t>(firstRow) * width
                                        : nullptr;
            const uint32_t* second = drawSecond && secondRow >= 0 && secondRow < introLayerHeight
                                         ? introLayers[1].data() + static_cast<size_t>(secondRow) * width
                                         : nullptr;
            for (int x = 0; x < width; ++x) {
                if (exactColumns[x] < 0 || exactColumns[x] >= kFrameWidth) {
                    out[x] = 0;
                    continue;
                }
                const uint32_t a = first ? first[x] : 0;
                const int sx = x - secondLeft;
                const uint32_t b = second && sx >= 0 && sx < width ? second[sx] : 0;
                // The greater colour wins, as the exact intro keeps the
                // greater RGB565 value (red first, then green, then blue).
                out[x] = firstOnTop ? Over(a, b) : std::max(a & 0xFFFFFF, b & 0xFFFFFF);
            }
        }
    });
    work = {};
}
