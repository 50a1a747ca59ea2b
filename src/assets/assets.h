// Assets: the data files the demo reads at start-up and the colour tables
// built from them. Owns the overlay images (logoImages, and the larger
// versions the remaster reads, large_overlay.h), the loaders that fill
// textureMaps and shadeTables, the shade ramps, and the converter that turns a
// 16-bit TGA picture into a texture map and palette. Loaders parse from memory;
// their file versions wrap that and warn, never stop, on a bad file.
#pragma once

#include "assets/large_overlay.h"
#include "assets/logo_image.h"
#include "assets/shade_table.h"
#include "assets/texture.h"
#include "assets/texture_converter.h"
