// The two 64 x 64 textures of the default data set, drawn procedurally. Both
// tile seamlessly and keep to fewer than 250 distinct colours, so palette
// entries 250 and 251 (the fixed colours of untextured objects) never come
// from a texel. Pixels are in texture row order: row 0 first.
#pragma once

#include <cstdint>
#include <vector>

// "floor" (texture 0): bevelled metal panels in two blues, seen on every
// tunnel, floor, dome, column and tube. Palette colours are meant to be seen
// at light level 120 and to stay clear of saturation up to about 190.
std::vector<uint16_t> DrawFloorTexture();

// "wall" (texture 1): a running bond of bricks.
std::vector<uint16_t> DrawWallTexture();
