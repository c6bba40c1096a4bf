/*
 * Builds fixed palettes as lists of entries, which small helpers append in index order before
 * CreatePalette makes the handle; changing the order of the calls changes which index means which
 * colour.
 */
#include "formats/gifpicture/gifpalettes.h"

#include <array>

namespace {

constexpr std::array<TPaletteEntry, 20> kSystemColours{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

TPaletteEntry Grey(int level, uint8_t flags) {
  auto g = static_cast<uint8_t>(level);
  return {g, g, g, flags};
}

// Blue runs fastest: r 1, g 2, b 3 is the cube's entry 36 + 12 + 3 = 51, the colour (51, 102,
// 153).
void AppendCube(TLogPalette& pal, uint8_t flags) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        pal.entries.push_back({static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g), static_cast<uint8_t>(51 * b), flags});
}

// The end is exclusive, so 0 to 10 and 10 to 20 split the table without overlap.
void AppendSystem(TLogPalette& pal, int from, int to) {
  for (int i = from; i < to; ++i) pal.entries.push_back(kSystemColours[i]);
}

HPALETTE Greys(std::initializer_list<int> levels) {
  TLogPalette pal;
  for (int level : levels) pal.entries.push_back(Grey(level, PC_NOCOLLAPSE));
  return CreatePalette(pal);
}

}  // namespace

HPALETTE Cube216Palette() {
  TLogPalette pal;
  AppendCube(pal, 0);
  return CreatePalette(pal);
}

HPALETTE Gray256Palette() {
  TLogPalette pal;
  for (int i = 0; i < 256; ++i) pal.entries.push_back(Grey(i, PC_NOCOLLAPSE));
  return CreatePalette(pal);
}

HPALETTE BlackWhitePalette() { return Greys({0, 255}); }

HPALETTE Gray4Palette() { return Greys({0, 128, 192, 255}); }

// The system colours sit at both ends, so the cube starts at index 10 and the greys at 226.
HPALETTE HalftonePalette() {
  TLogPalette pal;
  AppendSystem(pal, 0, 10);
  AppendCube(pal, PC_NOCOLLAPSE);
  // Twenty greys that fall between the cube's steps of 51.
  for (int i = 0; i < 20; ++i) {
    // Four greys go into each gap of 51: i = 7 gives step 1 and within 3, so 51 + 40 = 91, still
    // below the cube's 102.
    int step = i / 4, within = i % 4;
    pal.entries.push_back(Grey(51 * step + 10 * (within + 1), PC_NOCOLLAPSE));
  }
  AppendSystem(pal, 10, 20);
  return CreatePalette(pal);
}

HPALETTE SystemPalette20() {
  TLogPalette pal;
  AppendSystem(pal, 0, 20);
  return CreatePalette(pal);
}
