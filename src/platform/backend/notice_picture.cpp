/*
 * Renders a notice as a straight-alpha ARGB picture: glyphs are stamped into a grid of font pixels
 * over a translucent box, each set pixel casting a shadow, then every cell is widened to unit x
 * unit screen pixels.
 */
#include "platform/backend/notice_picture.h"

#include <algorithm>

#include "platform/backend/notice_font.h"

namespace {

constexpr uint32_t kBox = 0xA0000000;     // black, a little of the picture through it
constexpr uint32_t kLetter = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFF000000;  // keeps letters legible over white sky
constexpr int kAdvance = kNoticeGlyphWidth + 1;

} // namespace

// A 480-line picture gives 2; anything under 480 lines gives 1.
int NoticeUnit(int pictureHeight) { return std::max(1, pictureHeight / 240); }

NoticePicture DrawNotice(const std::string& text, int unit)
{
    NoticePicture notice;
    unit = std::max(1, unit);
    // "Paused": 6 x 6 - 1 = 35 columns plus 6 of padding, 41; empty text gives just the box.
    const int columns = 2 * kNoticePadding + std::max(0, static_cast<int>(text.size()) * kAdvance - 1);
    const int rows = 2 * kNoticePadding + kNoticeGlyphRows;
    notice.unit = unit;
    notice.width = columns * unit;
    notice.height = rows * unit;
    // Drawn in font pixels first, then widened: the letters stay crisp.
    std::vector<uint32_t> cells(static_cast<size_t>(columns) * rows, kBox);
    const auto cell = [&](int x, int y) -> uint32_t& { return cells[static_cast<size_t>(y) * columns + x]; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char* const* glyph = NoticeGlyph(text[i]);
        const int left = kNoticePadding + static_cast<int>(i) * kAdvance;
        for (int y = 0; y < kNoticeGlyphRows; ++y)
            for (int x = 0; x < kNoticeGlyphWidth; ++x)
                if (glyph[y][x] == '#') {
                    cell(left + x, kNoticePadding + y) = kLetter;
                    // A shadow down and to the right, where no letter is.
                    uint32_t& below = cell(left + x + 1, kNoticePadding + y + 1);
                    if (below != kLetter)
                        below = kShadow;
                }
    }
    notice.argb.resize(static_cast<size_t>(notice.width) * notice.height);
    for (int y = 0; y < notice.height; ++y)
        for (int x = 0; x < notice.width; ++x)
            notice.argb[static_cast<size_t>(y) * notice.width + x] = cell(x / unit, y / unit);
    return notice;
}

uint8_t NoticeOpacity(uint32_t ageMs)
{
    if (ageMs <= kNoticeWholeMs)
        return 255;
    if (ageMs >= kNoticeGoneMs)
        return 0;
    // Linear over the 600 ms fade: at 1700 ms, 255 x 300 / 600 = 127.
    return static_cast<uint8_t>(255 * (kNoticeGoneMs - ageMs) / (kNoticeGoneMs - kNoticeWholeMs));
}
