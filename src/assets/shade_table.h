// Shade tables: for each palette entry a ramp of 256 RGB565 colours, black at
// level 0, the entry's own colour at level == divisor, each channel saturating
// at 255 above. Index entry * 256 + level. Built in IEEE single precision.
#pragma once

constexpr int kShadeLevels = 256;
constexpr int kShadeTableEntries = 256 * kShadeLevels;  // 65536

// The fixed entries, named by colour. An untextured material picks one of
// table 0 (the table every scene shades with) by its colour base.
constexpr int kPeachEntry = 250;       // table 0
constexpr int kPaleGoldEntry = 251;    // table 0
constexpr int kPeriwinkleEntry = 250;  // table 1
constexpr int kPaleGoldBase = kPaleGoldEntry * kShadeLevels;  // 64256

// Fills levels 0..255 of one entry of shadeTables[table] (already allocated).
// divisor > 0; red, green, blue 0 to 255.
void BuildShadeRamp(int table, int entry, int divisor, int red, int green, int blue);

// The fixed colours of untextured surfaces, written over the palette ramps
// once both textures are loaded.
void BuildFixedShadeEntries();
