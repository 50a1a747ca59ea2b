#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/display.h"
#include "state/render_state.h"

TEST(Display, FrameRowsLandOnLines30To205AndTheBandsStayBlack)
{
    std::vector<uint16_t> frame(kFramePixels);
    for (int i = 0; i < kFramePixels; ++i)
        frame[i] = static_cast<uint16_t>(i * 7 + 1);

    uint8_t* drawingPointer = GXBeginDraw();
    // Filling the whole surface with 0xA5 first means the black bands can only pass if
    // ClearDisplay really zeroes them.
    std::memset(drawingPointer - kDrawPointerOffset, 0xA5, kDisplayBytes);
    ClearDisplay(drawingPointer);
    PresentFrame(drawingPointer + kPresentOffset, frame.data());
    GXEndDraw();

    const uint8_t* surface = DisplaySurface();
    for (int line = 0; line < kDisplayLines; ++line)
        for (int pixel = 0; pixel < 320; ++pixel) {
            const uint8_t* p = surface + line * kDisplayLineBytes + 2 * pixel;
            // Each pixel is read back as two little-endian bytes.
            const uint16_t value = static_cast<uint16_t>(p[0] | (p[1] << 8));
            const bool picture = line >= 30 && line <= 205;
            ASSERT_EQ(value, picture ? frame[(line - 30) * 320 + pixel] : 0) << "line " << line << " pixel " << pixel;
        }
}

TEST(Display, PresentCopiesExactly176RowsFromLine30)
{
    EXPECT_EQ(kPresentOffset, 18562);
    // 112640 = 176 rows × 640 bytes per line.
    EXPECT_EQ(kPresentBytes, 112640);
    // Drawing pointer + 18562 is the first byte of line 30.
    EXPECT_EQ(GXBeginDraw() + kPresentOffset, DisplaySurface() + 30 * 640);
    GXEndDraw();

    // Rows 176..179 of the frame never reach the display: nothing past the
    // 112640th byte is written.
    std::vector<uint8_t> source(kFramePixels * 2, 0x3C);
    // Zeroed so that any byte past 112640 would show up as a stray write.
    std::vector<uint8_t> destination(kFramePixels * 2, 0);
    PresentFrame(destination.data(), source.data());
    for (size_t b = 0; b < destination.size(); ++b)
        ASSERT_EQ(destination[b], b < 112640 ? 0x3C : 0) << b;
}
