#include "platform/backend/display_fit.h"

#include <algorithm>

#include "platform/base/display_layout.h"

DisplayRect FitDisplay(int outWidth, int outHeight)
{
    // Whole factors only, so every display pixel stays a crisp square.
    const int factor = std::max(1, std::min(outWidth / kDisplayWidth, outHeight / kDisplayLines));
    const int width = kDisplayWidth * factor;
    const int height = kDisplayLines * factor;
    return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}
