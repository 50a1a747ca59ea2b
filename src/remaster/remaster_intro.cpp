#include <algorithm>
#include <cmath>

#include "assets/logo_image.h"
#include "remaster/remaster_renderer.h"
#include "state/render_state.h"

namespace {

// The pixel of an overlay at frame point (x, y) for an image whose top-left
// corner stands at (left, top); 0 (empty) outside it.
uint16_t OverlayPixel(const uint16_t* image, double x, double y, double left, double top)
{
    const int column = static_cast<int>(std::floor(x - left));
    const int row = static_cast<int>(std::floor(y - top));
    if (column < 0 || column >= kLogoWidth || row < 0 || row >= kLogoHeight)
        return 0;
    // File row 0 is the image's bottom row.
    return image[(kLogoHeight - 1 - row) * kLogoWidth + column];
}

} // namespace

void RemasterRenderer::ComposeIntro(const IntroPose& pose)
{
    // Which image reaches a pixel later decides it, as in the exact intro.
    const bool firstOnTop = pose.firstTop > pose.secondTop ||
                            (pose.firstTop == pose.secondTop && pose.secondLeft > 0);
    const uint16_t* first = logoImages[0];
    const uint16_t* second = pose.drawSecond ? logoImages[1] : nullptr;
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
            for (int x = 0; x < width; ++x) {
                if (exactColumns[x] < 0 || exactColumns[x] >= kFrameWidth) {
                    out[x] = 0;
                    continue;
                }
                const uint16_t a = OverlayPixel(first, exactX[x], exactY[y], 0, pose.firstTop);
                const uint16_t b = second ? OverlayPixel(second, exactX[x], exactY[y], pose.secondLeft, pose.secondTop) : 0;
                const uint16_t pixel = firstOnTop ? (a != 0 ? a : b) : std::max(a, b);
                out[x] = ExpandRgb565(pixel);
            }
        }
    });
    work = {};
}
