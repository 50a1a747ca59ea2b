/*
 * Places pictures in an output: the surface's picture at a whole scale, any other picture scaled
 * with its aspect kept.
 */
#include "platform/backend/display_fit.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/display_layout.h"

int PictureFactorFitting(int width, int height)
{
    return std::max(0, std::min(width / kDisplayWidth, height / kPictureLines));
}

DisplayRect FitPicture(int outWidth, int outHeight)
{
    // A 1920 x 1080 output gives min(6, 6) = 6, so a 1920 x 1056 picture at (0, 12).
    const int factor = std::max(1, PictureFactorFitting(outWidth, outHeight));
    const int width = kDisplayWidth * factor;
    const int height = kPictureLines * factor;
    return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}

DisplayRect FitKeepingAspect(int width, int height, int outWidth, int outHeight)
{
    // Sizes multiplied by sizes: 64 bits, whatever a caller passes.
    const int64_t w = width, h = height, ow = outWidth, oh = outHeight;
    int64_t fitWidth = ow, fitHeight = oh;
    // Cross-multiplied aspect test: a relatively wider output keeps its full height; otherwise
    // full width, with the height rounded by adding half the divisor.
    if (ow * h > oh * w)
        fitWidth = (2 * oh * w + h) / (2 * h);  // full height, rounded width
    else
        fitHeight = (2 * ow * h + w) / (2 * w);
    return {static_cast<int>((ow - fitWidth) / 2), static_cast<int>((oh - fitHeight) / 2), static_cast<int>(fitWidth),
            static_cast<int>(fitHeight)};
}
