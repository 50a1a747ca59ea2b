// The on-screen notices' letters: a small bitmap font of our own for
// printable ASCII, so that a notice needs no font library or font file on
// any machine the player runs on.
#pragma once

constexpr int kNoticeGlyphWidth = 5;
constexpr int kNoticeGlyphRows = 9;  // 7 above the baseline, 2 below

// The rows of `letter`'s glyph, '#' where it is set; '?' for a character
// outside printable ASCII.
const char* const* NoticeGlyph(char letter);
