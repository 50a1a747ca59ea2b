// The intro: 139 frames in which the two overlay images slide into place over
// black, the first dropping from the top edge, the second sliding in from the
// right, until both rest on frame rows 45 to 127 and merge pixel by pixel.
#pragma once

#include <cstdint>


constexpr int kIntroFrames = 139;
constexpr int kIntroFloorMs = 109;           // an intro frame lasts at least this long
constexpr int kIntroMoveFrom = 30;           // frame at which the images start to move
constexpr int kIntroRestFrom = 90;           // frame from which both images are at rest
constexpr int kIntroStartVertical = -75;     // first image: only its bottom 8 rows show
constexpr int kIntroStartHorizontal = 300;   // second image: only its first 20 columns show
constexpr int kIntroSecondTop = 45;          // frame row of the second image's top row
constexpr int kIntroStepDown = 2;            // first image's move per frame
constexpr int kIntroStepLeft = 5;            // second image's move per frame

// Clears framebuffer and draws the overlay images at the given offsets.
// The first image is drawn where its pixel is not 0; the second (only when
// drawSecond) where its pixel is not 0 and greater than what is there, so at
// rest the larger RGB565 value wins. Pixels falling outside the frame are
// skipped, never wrapped.
void ComposeIntroFrame(uint16_t* frame, const uint16_t* firstImage, const uint16_t* secondImage,
                       int verticalOffset, int horizontalOffset, bool drawSecond);

// Composes intro frame n (0 to 138) into framebuffer: the images where the
// intro has moved them by then.
void ComposeIntroFrameAt(int frame);
// The same into any 320 x 180 frame.
void ComposeIntroFrameInto(uint16_t* destination, int frame);
