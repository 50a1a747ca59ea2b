// Angles are ints in 1/1024 of a turn; only the low 10 bits count. Sine and
// cosine are two separate stored tables (they differ by a unit or two in
// places), read with a mask and no interpolation.
#pragma once

#include "math/fixed.h"

extern const Fixed kSineTable[1024];
extern const Fixed kCosineTable[1024];

inline Fixed FixSin(int angle) { return kSineTable[angle & 1023]; }
inline Fixed FixCos(int angle) { return kCosineTable[angle & 1023]; }
