#include "app/intro.h"

#include <cstring>

#include "assets/logo_image.h"
#include "platform/clock.h"
#include "render/render_state.h"

void ComposeIntroFrame(uint16_t* frame, const uint16_t* firstImage, const uint16_t* secondImage,
                       int verticalOffset, int horizontalOffset, bool drawSecond)
{
    std::memset(frame, 0, kFramePixels * sizeof(uint16_t));
    // File row 0 is the picture's bottom row, so rows are walked with j from
    // 82 down to 0 while the pixel index runs forward through the file.
    int i = 0;
    for (int j = kLogoHeight - 1; j >= 0; --j) {
        const int firstRow = j + verticalOffset;
        const bool firstVisible = firstRow >= 0 && firstRow < kFrameHeight;
        uint16_t* secondLine = frame + (kIntroSecondTop + j) * kFrameWidth;
        for (int m = 0; m < kLogoWidth; ++m, ++i) {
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
