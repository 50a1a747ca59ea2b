#include "platform/backend/display_fit.h"

#include <algorithm>

#include "platform/base/display_layout.h"

int PictureFactorFitting(int width, int height)
{
    return std::max(0, std::min(width / kDisplayWidth, height / kPictureLines));
}

DisplayRect FitPicture(int outWidth, int outHeight)
{
    const int factor = std::max(1, PictureFactorFitting(outWidth, outHeight));
    const int width = kDisplayWidth * factor;
    const int height = kPictureLines * factor;
    return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}
