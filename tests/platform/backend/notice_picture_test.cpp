// The on-screen notice as drawn: every letter of the font, the box around
// the text at the window's scale, and the fade.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/backend/notice_font.h"
#include "platform/backend/notice_picture.h"

namespace {

std::string Shape(char letter)
{
    std::string shape;
    const char* const* glyph = NoticeGlyph(letter);
    for (int row = 0; row < kNoticeGlyphRows; ++row)
        shape += std::string(glyph[row]) + "\n";
    return shape;
}

} // namespace

// Each printable character has a glyph of its own, made of set and clear
// cells only; anything else is drawn as a question mark.
TEST(NoticeFont, EveryPrintableCharacterHasItsOwnGlyph)
{
    std::map<std::string, char> seen;
    for (char letter = ' '; letter <= '~'; ++letter) {
        const char* const* glyph = NoticeGlyph(letter);
        for (int row = 0; row < kNoticeGlyphRows; ++row) {
            ASSERT_EQ(std::string(glyph[row]).size(), static_cast<size_t>(kNoticeGlyphWidth)) << letter;
            EXPECT_EQ(std::string(glyph[row]).find_first_not_of(".#"), std::string::npos) << letter;
        }
        const auto [at, added] = seen.emplace(Shape(letter), letter);
        EXPECT_TRUE(added) << "'" << letter << "' looks like '" << at->second << "'";
    }
    for (const char other : {'\t', '\n', '\x7f', '\xc3'})
        EXPECT_EQ(Shape(other), Shape('?')) << static_cast<int>(other);
}

// The text sits on its box, padded, each font pixel a square of `unit`
// screen pixels; letters are white with a dark shadow below and right.
TEST(NoticePicture, LettersOnTheBoxAtTheWindowsScale)
{
    for (const int unit : {1, 4}) {
        SCOPED_TRACE(unit);
        const NoticePicture notice = DrawNotice("l.", unit);
        const int columns = 2 * kNoticePadding + 2 * (kNoticeGlyphWidth + 1) - 1;
        ASSERT_EQ(notice.width, columns * unit);
        ASSERT_EQ(notice.height, (2 * kNoticePadding + kNoticeGlyphRows) * unit);
        const auto at = [&](int x, int y) { return notice.argb[static_cast<size_t>(y * unit) * notice.width + x * unit]; };
        const int left = kNoticePadding, top = kNoticePadding;
        EXPECT_EQ(at(0, 0) >> 24, 0xA0u) << "the box lets a little of the picture through";
        EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0u);
        // 'l' is ".##.." on its first row: set at columns 1 and 2.
        EXPECT_EQ(at(left + 1, top), 0xFFFFFFFFu);
        EXPECT_EQ(at(left + 2, top), 0xFFFFFFFFu);
        EXPECT_EQ(at(left + 3, top + 1), 0xFF000000u) << "the shadow of the letter's cell above and left";
        EXPECT_EQ(at(left, top) >> 24, 0xA0u) << "a clear cell is the box";
        // The second character starts a glyph and a space later.
        EXPECT_EQ(at(left + kNoticeGlyphWidth + 1 + 1, top + 5), 0xFFFFFFFFu) << "the full stop";
        // Every screen pixel of a cell is the cell's.
        const uint32_t corner = notice.argb[static_cast<size_t>(top * unit) * notice.width + (left + 1) * unit];
        const uint32_t far = notice.argb[static_cast<size_t>((top + 1) * unit - 1) * notice.width + (left + 2) * unit - 1];
        EXPECT_EQ(corner, far);
    }
    EXPECT_EQ(DrawNotice("", 2).width, 2 * kNoticePadding * 2) << "an empty notice is its box";
}

TEST(NoticePicture, UnitGrowsWithThePictureAndFadeEndsByTwoSeconds)
{
    EXPECT_EQ(NoticeUnit(180), 1);
    EXPECT_EQ(NoticeUnit(1080), 4);
    EXPECT_EQ(NoticeUnit(2160), 9);
    EXPECT_EQ(NoticeUnit(0), 1);
    const struct {
        uint32_t ageMs;
        int opacity;
    } fade[] = {{0, 255}, {kNoticeWholeMs, 255}, {(kNoticeWholeMs + kNoticeGoneMs) / 2, 127}, {kNoticeGoneMs - 1, 0},
                {kNoticeGoneMs, 0}, {60000, 0}};
    for (const auto& f : fade)
        EXPECT_NEAR(NoticeOpacity(f.ageMs), f.opacity, 1) << f.ageMs;
    EXPECT_LE(kNoticeGoneMs, 2000u) << "gone within two seconds";
}
