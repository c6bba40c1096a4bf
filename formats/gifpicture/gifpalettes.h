#pragma once
// The GIF library's fixed palettes. Each call makes a new palette owned by the
// caller. The halftone and system palettes are tables of our own: there is no
// screen device to ask.

#include <cstdint>

#include "platform/graphics/palette.h"

// Entry flag that keeps a palette entry from being matched to another one.
inline constexpr uint8_t PC_NOCOLLAPSE = 0x04;

// 216 entries; entry r*36 + g*6 + b is (51r, 51g, 51b). Flags 0.
HPALETTE Cube216Palette();
// Grey i at entry i.
HPALETTE Gray256Palette();
// Black, white.
HPALETTE BlackWhitePalette();
// Greys 0, 128, 192, 255.
HPALETTE Gray4Palette();
// 256 entries: the ten first system colours, the 216-colour cube, twenty
// greys between the cube's steps and the ten last system colours.
HPALETTE HalftonePalette();
// The stock 20-colour system palette: ten static colours at each end.
HPALETTE SystemPalette20();
