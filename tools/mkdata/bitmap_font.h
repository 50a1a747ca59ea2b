// A bold display font of our own for the title, as bitmaps in code: each
// glyph is 11 rows of cells ('#' set), rows 0 to 2 for ascenders, 3 to 10
// the x-height. Letters are those of the title.
#pragma once

#include <string>
#include <vector>

constexpr int kGlyphRows = 11;

struct Glyph {
    char letter;
    std::vector<std::string> rows;  // kGlyphRows strings of equal width
    int Width() const { return static_cast<int>(rows.front().size()); }
};

// The glyph of a letter, or nullptr when the font lacks it.
const Glyph* FindGlyph(char letter);
