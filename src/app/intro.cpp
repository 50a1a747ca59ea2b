#include "app/intro.h"

#include <algorithm>
#include <cstring>

#include "assets/logo_image.h"
#include "platform/clock.h"
#include "render/render_state.h"

namespace {

// Row j of an overlay image counted from its top; file row 0 is the bottom.
const uint16_t* ImageRow(const uint16_t* image, int j) { return image + (kLogoHeight - 1 - j) * kLogoWidth; }

void DrawFirstRow(uint16_t* line, const uint16_t* row)
{
    for (int m = 0; m < kLogoWidth; ++m) {
        if (row[m] != 0)
            line[m] = row[m];
    }
}

void DrawSecondRow(uint16_t* line, const uint16_t* row, int horizontalOffset)
{
    const int from = std::max(0, -horizontalOffset);
    const int to = std::min(kLogoWidth, kFrameWidth - horizontalOffset);
    for (int m = from; m < to; ++m) {
        const uint16_t p = row[m];
        uint16_t& pixel = line[horizontalOffset + m];
        if (p != 0 && p > pixel)
            pixel = p;
    }
}

} // namespace

void ComposeIntroFrame(uint16_t* frame, const uint16_t* firstImage, const uint16_t* secondImage,
                       int verticalOffset, int horizontalOffset, bool drawSecond)
{
    std::memset(frame, 0, kFramePixels * sizeof(uint16_t));
    // The pixels are visited row by row from the images' top row (file row
    // 82) down, the second image's pixel right after the first's. A pixel
    // both images reach is reached by the first image earlier whenever the
    // first image is above the second's rest row, or on it and the second
    // image no further right: then each image can be drawn whole, one row
    // at a time, with the clipping worked out per row.
    const bool firstBeforeSecond = verticalOffset < kIntroSecondTop ||
                                   (verticalOffset == kIntroSecondTop && horizontalOffset <= 0);
    if (!drawSecond || firstBeforeSecond) {
        for (int j = 0; j < kLogoHeight; ++j) {
            const int firstRow = j + verticalOffset;
            if (firstRow >= 0 && firstRow < kFrameHeight)
                DrawFirstRow(frame + firstRow * kFrameWidth, ImageRow(firstImage, j));
        }
        if (drawSecond) {
            for (int j = 0; j < kLogoHeight; ++j)
                DrawSecondRow(frame + (kIntroSecondTop + j) * kFrameWidth, ImageRow(secondImage, j), horizontalOffset);
        }
        return;
    }
    for (int j = kLogoHeight - 1; j >= 0; --j) {
        const int firstRow = j + verticalOffset;
        const uint16_t* first = ImageRow(firstImage, j);
        const uint16_t* second = ImageRow(secondImage, j);
        uint16_t* secondLine = frame + (kIntroSecondTop + j) * kFrameWidth;
        for (int m = 0; m < kLogoWidth; ++m) {
            if (firstRow >= 0 && firstRow < kFrameHeight && first[m] != 0)
                frame[firstRow * kFrameWidth + m] = first[m];
            const int x = horizontalOffset + m;
            if (x >= 0 && x < kFrameWidth && second[m] != 0 && second[m] > secondLine[x])
                secondLine[x] = second[m];
        }
    }
}

void RunIntro(DriverState& state)
{
    int verticalOffset = kIntroStartVertical;
    int horizontalOffset = kIntroStartHorizontal;
    bool stopped = false;
    bool done = false;
    for (;;) {
        const uint32_t t0 = TickCount();
        ComposeIntroFrame(framebuffer, logoImages[0], logoImages[1], verticalOffset, horizontalOffset,
                          state.frameCount >= kIntroMoveFrom);
        if (!stopped && state.frameCount >= kIntroMoveFrom) {
            verticalOffset += 2;
            horizontalOffset -= 5;
        }
        PresentDriverFrame(state);
        PaceFrame(t0, kIntroFloorMs);

        ++state.frameCount;
        if (state.frameCount >= kIntroRestFrom)
            stopped = true;
        if (state.frameCount >= kIntroFrames) {
            state.frameCount = 0;
            fadeLevel = 0;
            done = true;
        }
        if (ExitKeyPressed() || done)
            return;
    }
}
