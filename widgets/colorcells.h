#pragma once
// The colours of the colour picker's popup: the 40 named colours and the 25
// system colours with their hint names, and the custom panel's honeycomb of
// 127 cells and row of 17 greys.

#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

// Items of the popup: 0..39 named, 40..64 the system colours 0..24.
inline constexpr int kNamedColors = 40, kSystemColors = 25;
enum : int { kNoItem = -1, kCustomItem = -2, kDefaultItem = -3 };

// The table's colour of an item: the RGB value of a named colour, the system
// colour value itself for 40 and above.
TColor ItemColor(int Index);
const char* ItemName(int Index);

// A cell of the custom panel: its centre (relative to the comb's centre for
// the comb, to the grey row's rectangle for the greys) and its colour.
struct TColorCell {
  TPoint Center;
  TColor Color = clBlack;
};

// Comb radius and cell size.
inline constexpr int kCombRadius = 8 * 18 * 7 / 16;  // 63
int CombCellSize();                                   // round(R / 6 + 0.5) = 11

// The 127 cells in order sector, level, position, at Brightness (0..1) of white.
std::vector<TColorCell> BuildComb(float Brightness);
// White, 15 greys from 225 down to 15, black; in two staggered rows of a
// Width x Height rectangle, white and black at the ends.
std::vector<TColorCell> BuildGreyRow(int Width, int Height);
// The grey row's white and black cells are drawn and hit at double size.
bool IsLargeGrey(int Index);

// The first comb cell within r div 2 of Point (relative to the comb's
// centre); -1 for none.
int CombCellAt(const std::vector<TColorCell>& Comb, TPoint Point);
// The first grey within reach of Point (relative to the row's rectangle).
int GreyCellAt(const std::vector<TColorCell>& Greys, TPoint Point);

// The corners of a cell's hexagon around Center: the six directions of the
// comb times Radius, rounded.
std::vector<TPoint> HexagonAt(TPoint Center, float Radius);
