// How far a mistyped word is from a known one, for "did you mean" hints.
#pragma once

#include <string>

// The fewest single-character edits that turn a into b: a letter inserted,
// deleted or replaced, or two neighbours swapped ("windwo" is one from
// "window").
int TypingDistance(const std::string& a, const std::string& b);
