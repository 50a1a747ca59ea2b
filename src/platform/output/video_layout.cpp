/*
 * Computes where the display surface sits in a video frame and checks a requested frame size.
 */
#include "platform/output/video_layout.h"

#include <algorithm>

#include "platform/base/display_layout.h"

VideoLayout PictureLayout(int width, int height)
{
    VideoLayout layout;
    layout.width = width;
    layout.height = height;
    layout.firstLine = kPictureTopLine;
    layout.lines = kPictureLines;
    // With the 320 x 176 picture, 1920 x 1080 gives min(6, 6) = 6, an enlarged picture of 1920 x
    // 1056.
    layout.factor = std::max(1, std::min(width / kDisplayWidth, height / kPictureLines));
    // Halved, then made even: a 24-line margin gives top 12, and a 26-line one gives 13, rounded
    // down to 12.
    layout.left = (width - kDisplayWidth * layout.factor) / 2 / 2 * 2;
    layout.top = (height - kPictureLines * layout.factor) / 2 / 2 * 2;
    return layout;
}

VideoLayout SurfaceLayout(int scale)
{
    VideoLayout layout;
    layout.width = kDisplayWidth * scale;
    layout.height = kDisplayLines * scale;
    layout.firstLine = 0;
    layout.lines = kDisplayLines;
    layout.factor = scale;
    return layout;
}

std::string CheckVideoSize(int width, int height)
{
    if (width < kDisplayWidth || height < kPictureLines)
        return "the picture needs at least " + std::to_string(kDisplayWidth) + " x " + std::to_string(kPictureLines);
    if (width > kMaxVideoWidth || height > kMaxVideoHeight)
        return "at most " + std::to_string(kMaxVideoWidth) + " x " + std::to_string(kMaxVideoHeight);
    if (width % 2 != 0 || height % 2 != 0)
        return "width and height must be even (the video stores colour at half resolution)";
    return "";
}
