// An on-screen notice as a picture the window draws over the demo's: the
// text in the notice font on a dimmed box, sized for the window, and how
// opaque it is as it ages. Pure, so that the look is tested without SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Font pixels (units) around the text inside its box, and between the box
// and the picture's corner.
constexpr int kNoticePadding = 3;
constexpr int kNoticeMargin = 4;
// A notice stays whole this long, then fades out by kNoticeGoneMs.
constexpr uint32_t kNoticeWholeMs = 1400;
constexpr uint32_t kNoticeGoneMs = 2000;

struct NoticePicture {
    int width = 0, height = 0;
    int unit = 1;                 // screen pixels per font pixel
    std::vector<uint32_t> argb;   // 0xAARRGGBB, row by row, straight alpha
};

// Screen pixels per font pixel for a picture `pictureHeight` pixels high:
// letters about 1/34 of the height, and never less than one pixel.
int NoticeUnit(int pictureHeight);

NoticePicture DrawNotice(const std::string& text, int unit);

// 255 while whole, falling to 0 at kNoticeGoneMs and after.
uint8_t NoticeOpacity(uint32_t ageMs);
