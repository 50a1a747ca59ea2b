#include "app/intro.h"

#include <cstring>

#include "app/display.h"
#include "render/render_state.h"

namespace {
constexpr int kImageWidth = 320;
constexpr int kImageRows = 83;
}

void ComposeIntroFrame(uint16_t* frame, const uint16_t* firstImage, const uint16_t* secondImage,
                       int verticalOffset, int horizontalOffset, bool drawSecond)
{
    std::memset(frame, 0, kFramePixels * sizeof(uint16_t));
    // File row 0 is the picture's bottom row, so rows are walked with j from
    // 82 down to 0 while the pixel index runs forward through the file.
    int i = 0;
    for (int j = kImageRows - 1; j >= 0; --j) {
        const int firstRow = j + verticalOffset;
        const bool firstVisible = firstRow >= 0 && firstRow < kFrameHeight;
        uint16_t* secondLine = frame + (kIntroSecondTop + j) * kFrameWidth;
        for (int m = 0; m < kImageWidth; ++m, ++i) {
            if (firstVisible && firstImage[i] != 0)
                frame[firstRow * kFrameWidth + m] = firstImage[i];
            if (drawSecond) {
                const int x = horizontalOffset + m;
                const uint16_t p = secondImage[i];
                if (x >= 0 && x < kFrameWidth && p != 0 && p > secondLine[x])
                    secondLine[x] = p;
            }
        }
    }
}
