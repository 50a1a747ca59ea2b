#include "app/intro.h"

#include <algorithm>
#include <cstring>

#include "assets/logo_image.h"
#include "state/render_state.h"

namespace {

// Row j of an overlay image counted from its top; file row 0 is the bottom.
const uint16_t* ImageRow(const uint16_t* image, int j) { return image + (kLogoHeight - 1 - j) * kLogoWidth; }

// The second image's row over what the line holds. Both rules treat 0 as
// empty: the greater value wins when the second image arrives later (0 is
// the least), the line's own pixel wins when the first image arrives later.
// Written as selects, not conditional stores, so that they vectorise.
void MergeSecondRow(uint16_t* line, const uint16_t* row, int horizontalOffset, bool firstOnTop)
{
    const int from = std::max(0, -horizontalOffset);
    const int to = std::min(kLogoWidth, kFrameWidth - horizontalOffset);
    if (from >= to)
        return;
    uint16_t* out = line + horizontalOffset + from;
    const uint16_t* in = row + from;
    const size_t count = static_cast<size_t>(to - from);
    if (firstOnTop) {
        for (size_t k = 0; k < count; ++k) {
            const uint16_t pixel = out[k];
            out[k] = pixel != 0 ? pixel : in[k];
        }
    } else {
        for (size_t k = 0; k < count; ++k) out[k] = std::max(out[k], in[k]);
    }
}

void ClearRows(uint16_t* frame, int from, int to)
{
    if (from < to)
        std::memset(frame + from * kFrameWidth, 0, static_cast<size_t>(to - from) * kFrameWidth * sizeof(uint16_t));
}

} // namespace

void ComposeIntroFrame(uint16_t* frame, const uint16_t* firstImage, const uint16_t* secondImage,
                       int verticalOffset, int horizontalOffset, bool drawSecond)
{
    static_assert(kLogoWidth == kFrameWidth, "a first-image row covers its frame row whole");
    // The intro visits the pixels row by row from the images' file row 0
    // (their bottom row) up, the second image's pixel right after the
    // first's. Each image reaches a pixel at most once, so only which of the
    // two comes later matters, and that is the same for every pixel: the
    // first image when it is below the second's rest row, or on it and the
    // second image further right.
    const bool firstOnTop = verticalOffset > kIntroSecondTop ||
                            (verticalOffset == kIntroSecondTop && horizontalOffset > 0);
    // Every row is written once: a row an image reaches is composed whole
    // (on black, the first image's row is simply copied), each run of rows
    // no image reaches is cleared in one go.
    int clearFrom = 0;  // top of the current run of rows no image reaches
    for (int y = 0; y < kFrameHeight; ++y) {
        const int firstRow = y - verticalOffset;
        const int secondRow = y - kIntroSecondTop;
        const bool hasFirst = firstRow >= 0 && firstRow < kLogoHeight;
        const bool hasSecond = drawSecond && secondRow >= 0 && secondRow < kLogoHeight;
        if (!hasFirst && !hasSecond)
            continue;
        ClearRows(frame, clearFrom, y);
        clearFrom = y + 1;
        uint16_t* line = frame + y * kFrameWidth;
        if (hasFirst)
            std::memcpy(line, ImageRow(firstImage, firstRow), kFrameWidth * sizeof(uint16_t));
        else
            std::memset(line, 0, kFrameWidth * sizeof(uint16_t));
        if (hasSecond)
            MergeSecondRow(line, ImageRow(secondImage, secondRow), horizontalOffset, firstOnTop);
    }
    ClearRows(frame, clearFrom, kFrameHeight);
}

void ComposeIntroFrameAt(int frame) { ComposeIntroFrameInto(framebuffer, frame); }

void ComposeIntroFrameInto(uint16_t* destination, int frame)
{
    // The images move by one step after each frame from kIntroMoveFrom until
    // kIntroRestFrom, then rest.
    const int steps = std::clamp(frame - kIntroMoveFrom, 0, kIntroRestFrom - kIntroMoveFrom);
    ComposeIntroFrame(destination, logoImages[0], logoImages[1], kIntroStartVertical + kIntroStepDown * steps,
                      kIntroStartHorizontal - kIntroStepLeft * steps, frame >= kIntroMoveFrom);
}
