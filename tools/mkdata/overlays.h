// The two intro overlays, 320 x 83 pixels each in the file order of the
// loader (bottom row first), 0 meaning transparent. At rest the intro keeps
// the greater RGB565 value of the two, so they are drawn for that merge: the
// title in warm chrome letters, and a cool band of light whose white-hot core
// outshines the letters where it crosses them while its glow yields to them.
#pragma once

#include <cstdint>
#include <vector>

// "a1.tga": the title, with a thin bar under it (the part that shows while
// the picture waits at the top edge). It drops in from the top.
std::vector<uint16_t> DrawTitleOverlay();

// "a2.tga": the band of light with a flare; it slides in from the right.
std::vector<uint16_t> DrawLightOverlay();

// The same two pictures drawn kLargeScale times larger, for the remaster's
// intro at high resolutions: whole 24-bit TGA files ("a1-large.tga",
// "a2-large.tga"), rows bottom to top, black meaning transparent.
constexpr int kLargeScale = 6;
std::vector<uint8_t> DrawLargeTitleOverlay();
std::vector<uint8_t> DrawLargeLightOverlay();
