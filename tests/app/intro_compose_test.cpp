#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "app/intro.h"
#include "state/render_state.h"

namespace {

constexpr int kImagePixels = 320 * 83;

// Pixel value that says where it came from: image tag in the top bits, then
// file row and column, never 0.
uint16_t Tagged(int tag, int fileRow, int column) { return static_cast<uint16_t>((tag << 15) | (fileRow << 8) | (column & 0xFF)) | 1; }

std::vector<uint16_t> TaggedImage(int tag)
{
    std::vector<uint16_t> image(kImagePixels);
    for (int i = 0; i < kImagePixels; ++i)
        image[i] = Tagged(tag, i / 320, i % 320);
    return image;
}

// A frame with guard pixels on both sides, to see writes outside it.
struct GuardedFrame {
    static constexpr int kGuard = 4096;
    static constexpr uint16_t kGuardValue = 0xBEEF;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kFramePixels + 2 * kGuard, kGuardValue);
    uint16_t* frame() { return pixels.data() + kGuard; }
    uint16_t at(int row, int column) { return frame()[row * kFrameWidth + column]; }
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (pixels[i] != kGuardValue || pixels[kGuard + kFramePixels + i] != kGuardValue)
                return false;
        return true;
    }
};

} // namespace

TEST(IntroCompose, StartPositionShowsOnlyTheFirstImagesBottomEightRows)
{
    const std::vector<uint16_t> first = TaggedImage(0), second = TaggedImage(1);
    GuardedFrame f;
    ComposeIntroFrame(f.frame(), first.data(), second.data(), kIntroStartVertical, kIntroStartHorizontal, false);
    for (int row = 0; row < kFrameHeight; ++row)
        for (int column = 0; column < kFrameWidth; ++column) {
            // File row s lands on frame row 7 - s.
            const uint16_t expected = row < 8 ? Tagged(0, 7 - row, column) : 0;
            ASSERT_EQ(f.at(row, column), expected) << row << "," << column;
        }
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(IntroCompose, SecondImageEntersAtTheRightEdgeWithoutWrapping)
{
    const std::vector<uint16_t> first(kImagePixels, 0), second = TaggedImage(1);
    GuardedFrame f;
    ComposeIntroFrame(f.frame(), first.data(), second.data(), kIntroStartVertical, kIntroStartHorizontal, true);
    for (int row = 0; row < kFrameHeight; ++row)
        for (int column = 0; column < kFrameWidth; ++column) {
            const bool inside = row >= 45 && row <= 127 && column >= 300;
            const uint16_t expected = inside ? Tagged(1, 127 - row, column - 300) : 0;
            ASSERT_EQ(f.at(row, column), expected) << row << "," << column;
        }
    EXPECT_TRUE(f.GuardsIntact());

    // Far to the left only the image's last 10 columns remain, at columns 0 to 9.
    ComposeIntroFrame(f.frame(), first.data(), second.data(), 0, -310, true);
    for (int row = 45; row <= 127; ++row)
        for (int column = 0; column < kFrameWidth; ++column) {
            const uint16_t expected = column < 10 ? Tagged(1, 127 - row, column + 310) : 0;
            ASSERT_EQ(f.at(row, column), expected) << row << "," << column;
        }
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(IntroCompose, FirstImageBelowTheFrameIsClipped)
{
    const std::vector<uint16_t> first = TaggedImage(0), second(kImagePixels, 0);
    GuardedFrame f;
    // Rows 100 to 182: the picture's bottom three rows (file rows 0 to 2) fall off.
    ComposeIntroFrame(f.frame(), first.data(), second.data(), 100, 0, false);
    for (int row = 0; row < kFrameHeight; ++row) {
        const uint16_t expected = row >= 100 ? Tagged(0, 182 - row, 5) : 0;
        ASSERT_EQ(f.at(row, 5), expected) << row;
    }
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(IntroCompose, AtRestTheGreaterUnsignedValueWinsAndZeroIsTransparent)
{
    struct Case {
        uint16_t first, second, shown;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0x1234, 0, 0x1234},        // second transparent: first stays
        {0, 0x1234, 0x1234},
        {0x0100, 0x00FF, 0x0100},   // first greater: kept
        {0x00FF, 0x0100, 0x0100},
        {0x7FFF, 0x8000, 0x8000},   // compared unsigned, not as signed 16-bit
        {0xF800, 0x07E0, 0xF800},
        {0xFFFF, 0xFFFF, 0xFFFF},
    };
    std::vector<uint16_t> first(kImagePixels), second(kImagePixels);
    for (int i = 0; i < kImagePixels; ++i) {
        const Case& c = cases[i % std::size(cases)];
        first[i] = c.first;
        second[i] = c.second;
    }
    GuardedFrame f;
    ComposeIntroFrame(f.frame(), first.data(), second.data(), 45, 0, true);
    for (int i = 0; i < kImagePixels; ++i) {
        const Case& c = cases[i % std::size(cases)];
        const int row = 127 - i / 320, column = i % 320;
        ASSERT_EQ(f.at(row, column), c.shown) << "case " << i % std::size(cases);
    }
    for (int row : {0, 44, 128, 179})
        for (int column = 0; column < kFrameWidth; ++column)
            ASSERT_EQ(f.at(row, column), 0) << row;
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(IntroCompose, ClearsWhatTheLastFrameLeft)
{
    const std::vector<uint16_t> blank(kImagePixels, 0);
    GuardedFrame f;
    std::fill(f.frame(), f.frame() + kFramePixels, 0x5555);
    ComposeIntroFrame(f.frame(), blank.data(), blank.data(), 45, 0, true);
    for (int i = 0; i < kFramePixels; ++i)
        ASSERT_EQ(f.frame()[i], 0) << i;
}

namespace {

// The composition pixel by pixel in the order the intro defines: rows from
// the images' top, the first image's pixel, then the second's.
std::vector<uint16_t> ComposeLiterally(const std::vector<uint16_t>& first, const std::vector<uint16_t>& second,
                                       int verticalOffset, int horizontalOffset, bool drawSecond)
{
    std::vector<uint16_t> frame(kFramePixels, 0);
    int i = 0;
    for (int j = 82; j >= 0; --j) {
        for (int m = 0; m < 320; ++m, ++i) {
            const int row = j + verticalOffset;
            if (row >= 0 && row < kFrameHeight && first[i] != 0)
                frame[row * kFrameWidth + m] = first[i];
            const int x = horizontalOffset + m;
            uint16_t* line = frame.data() + (45 + j) * kFrameWidth;
            if (drawSecond && x >= 0 && x < kFrameWidth && second[i] != 0 && second[i] > line[x])
                line[x] = second[i];
        }
    }
    return frame;
}

} // namespace

// Sparse random images overlap in every way: the offsets the intro passes
// through and those around the rest position, where the order in which the
// two images reach a pixel decides what it shows.
TEST(IntroCompose, AnyOffsetsGiveThePixelByPixelResult)
{
    std::mt19937 rng(21);
    std::vector<uint16_t> first(kImagePixels), second(kImagePixels);
    for (int i = 0; i < kImagePixels; ++i) {
        first[i] = rng() % 3 == 0 ? 0 : static_cast<uint16_t>(rng());
        second[i] = rng() % 3 == 0 ? 0 : static_cast<uint16_t>(rng());
    }
    GuardedFrame f;
    for (int v : {-200, -75, -3, 0, 43, 44, 45, 46, 47, 100, 179, 180}) {
        for (int h : {-400, -310, -7, -1, 0, 1, 5, 300, 319, 320}) {
            for (bool drawSecond : {false, true}) {
                ComposeIntroFrame(f.frame(), first.data(), second.data(), v, h, drawSecond);
                const std::vector<uint16_t> expected = ComposeLiterally(first, second, v, h, drawSecond);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), f.frame()))
                    << "offsets " << v << ", " << h << (drawSecond ? " with" : " without") << " the second image";
            }
        }
    }
    EXPECT_TRUE(f.GuardsIntact());
}
