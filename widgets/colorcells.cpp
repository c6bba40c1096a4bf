/*
 * Maps popup item indexes to colours and names, and computes the cells of the custom panel.
 * BuildComb and BuildGreyRow return their cells in a fixed order, and CombCellAt and GreyCellAt
 * search such a list and answer with a position in it. A point to test must be in the same
 * coordinates as the list's centres. Nothing is kept between calls, so the caller holds the lists.
 */
#include "widgets/colorcells.h"

#include <cmath>

#include "platform/core/sysutils.h"

namespace {

struct TNamed {
  const char* name;
  uint8_t r, g, b;
};

// A row's position is its item index, so moving a row changes the colour an index stands for.
constexpr TNamed kNamed[kNamedColors] = {
    {"Black", 0, 0, 0},           {"Brown", 153, 51, 0},         {"Olive Green", 51, 51, 0},
    {"Dark Green", 0, 51, 0},     {"Dark Teal", 0, 51, 102},     {"Dark blue", 0, 0, 128},
    {"Indigo", 51, 51, 153},      {"Gray-80%", 51, 51, 51},      {"Dark Red", 128, 0, 0},
    {"Orange", 255, 102, 0},      {"Dark Yellow", 128, 128, 0},  {"Green", 0, 128, 0},
    {"Teal", 0, 128, 128},        {"Blue", 0, 0, 255},           {"Blue-Gray", 102, 102, 153},
    {"Gray-50%", 128, 128, 128},  {"Red", 255, 0, 0},            {"Light Orange", 255, 153, 0},
    {"Lime", 153, 204, 0},        {"Sea Green", 51, 153, 102},   {"Aqua", 51, 204, 204},
    {"Light Blue", 51, 102, 255}, {"Violet", 128, 0, 128},       {"Grey-40%", 150, 150, 150},
    {"Pink", 255, 0, 255},        {"Gold", 255, 204, 0},         {"Yellow", 255, 255, 0},
    {"Bright Green", 0, 255, 0},  {"Turquoise", 0, 255, 255},    {"Sky Blue", 0, 204, 255},
    {"Plum", 153, 51, 102},       {"Gray-25%", 192, 192, 192},   {"Rose", 255, 153, 204},
    {"Tan", 255, 204, 153},       {"Light Yellow", 255, 255, 153}, {"Light Green", 204, 255, 204},
    {"Light Turquoise", 204, 255, 255}, {"Pale Blue", 153, 204, 255}, {"Lavender", 204, 153, 255},
    {"White", 255, 255, 255},
};

// The position here is the number ItemColor passes to SystemColor, so both must keep the same
// order: item 55 is entry 15, the button face.
constexpr const char* kSystemNames[kSystemColors] = {
    "system color: scroll bar",         "system color: background",        "system color: active caption",
    "system color: inactive caption",   "system color: menu",              "system color: window",
    "system color: window frame",       "system color: menu text",         "system color: window text",
    "system color: caption text",       "system color: active border",     "system color: inactive border",
    "system color: application workspace", "system color: highlight",      "system color: highlight text",
    "system color: button face",        "system color: button shadow",     "system color: gray text",
    "system color: button text",        "system color: inactive caption text", "system color: button highlight",
    "system color: 3D dark shadow",     "system color: 3D light",          "system color: info text",
    "system color: info background",
};

constexpr double kPi = 3.14159265358979323846;

// Direction k of the comb, in screen coordinates: 0 straight down, then
// lower right, upper right, up, upper left, lower left.
void Direction(int K, double& X, double& Y) {
  // Y grows downwards on the screen, so 90 degrees points down. K = 1 gives 30 degrees, about
  // (0.87, 0.5), which is lower right.
  const double a = (90.0 - 60.0 * K) * kPi / 180.0;
  X = std::cos(a);
  Y = std::sin(a);
}

struct TFraction {
  double r, g, b;
};

// The full colour at the comb's corner in Direction k. Neighbours differ in one channel only, so
// an outer edge of the comb changes a single channel along its way.
constexpr TFraction kCorners[6] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};

TFraction Mix(const TFraction& A, const TFraction& B, double T) {
  return {A.r + T * (B.r - A.r), A.g + T * (B.g - A.g), A.b + T * (B.b - A.b)};
}

// F must lie in 0..1, or the result does not fit the byte.
uint8_t Byte(double F) { return static_cast<uint8_t>(Round(F * 255)); }

// The squared distance; callers compare it with a squared reach and need no root.
int Distance2(TPoint A, TPoint B) { return (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y); }

}  // namespace

// The negative item constants and indexes above 64 give clNone, so a caller must deal with the
// custom and default items itself.
TColor ItemColor(int Index) {
  if (Index >= 0 && Index < kNamedColors) return RGB(kNamed[Index].r, kNamed[Index].g, kNamed[Index].b);
  if (Index >= kNamedColors && Index < kNamedColors + kSystemColors) return SystemColor(Index - kNamedColors);
  return clNone;
}

const char* ItemName(int Index) {
  if (Index >= 0 && Index < kNamedColors) return kNamed[Index].name;
  if (Index >= kNamedColors && Index < kNamedColors + kSystemColors) return kSystemNames[Index - kNamedColors];
  return "";
}

int CombCellSize() { return Round(kCombRadius / 6.0 + 0.5); }

// The centre cell comes first, then six sectors of six levels with n cells on level n: 1 + 6 * 21
// = 127.
std::vector<TColorCell> BuildComb(float Brightness) {
  const TFraction centre{Brightness, Brightness, Brightness};
  auto cell = [](double X, double Y, const TFraction& F) {
    return TColorCell{TPoint{Round(X), Round(Y)}, RGB(Byte(F.r), Byte(F.g), Byte(F.b))};
  };
  std::vector<TColorCell> cells{cell(0, 0, centre)};
  // The distance between levels, 63 * 0.866 / 6 or about 9.09 pixels.
  const double d = kCombRadius * std::cos(30 * kPi / 180) / 6;
  for (int s = 0; s < 6; ++s) {
    double sx, sy, tx, ty;
    Direction(s, sx, sy);
    Direction((s + 1) % 6, tx, ty);
    for (int n = 1; n <= 6; ++n) {
      const double px = n * d * sx, py = n * d * sy, qx = n * d * tx, qy = n * d * ty;
      // Level 6 reaches the pure corner colours and level 3 lies halfway: at Brightness 1, sector
      // 0 starts level 3 with (1, 0.5, 1).
      const TFraction a = Mix(centre, kCorners[s], n / 6.0), b = Mix(centre, kCorners[(s + 1) % 6], n / 6.0);
      // j stops before n because that place is the first cell of the next sector; including it
      // would list the cell twice. Position and colour use the same t, so they move together.
      for (int j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / n;
        cells.push_back(cell(px + t * (qx - px), py + t * (qy - py), Mix(a, b, t)));
      }
    }
  }
  return cells;
}

// These are the first and last places BuildGreyRow fills; a change in its order or count must be
// made here too.
bool IsLargeGrey(int Index) { return Index == 0 || Index == 16; }

std::vector<TColorCell> BuildGreyRow(int Width, int Height) {
  const int r = CombCellSize();
  std::vector<TColorCell> cells;
  cells.push_back(TColorCell{TPoint{r, Height / 2}, clWhite});
  // The greys between the two large cells, alternately in the upper and the lower row.
  const int first = 2 * r + r / 2, last = Width - 2 * r - r / 2;
  for (int k = 1; k <= 15; ++k) {
    const uint8_t level = static_cast<uint8_t>((16 - k) * 15);
    // Fifteen cells have 14 gaps, so k = 1 falls on first and k = 15 on last. Multiplying before
    // dividing keeps rounding errors from adding up. With Width 200, first is 27, last is 173 and
    // k = 8 is at 100.
    const int x = first + (last - first) * (k - 1) / 14;
    const int y = k % 2 ? Height / 2 - r / 2 : Height / 2 + r / 2;
    cells.push_back(TColorCell{TPoint{x, y}, RGB(level, level, level)});
  }
  cells.push_back(TColorCell{TPoint{Width - r, Height / 2}, clBlack});
  return cells;
}

int CombCellAt(const std::vector<TColorCell>& Comb, TPoint Point) {
  // The reach is 5, a little over half the distance between cells, so circles overlap and the
  // earlier cell wins: (0, 5) still gives the centre cell, (0, 6) the one at (0, 9).
  const int reach = CombCellSize() / 2;
  for (size_t i = 0; i < Comb.size(); ++i)
    if (Distance2(Comb[i].Center, Point) <= reach * reach) return static_cast<int>(i);
  return -1;
}

int GreyCellAt(const std::vector<TColorCell>& Greys, TPoint Point) {
  const int r = CombCellSize();
  for (size_t i = 0; i < Greys.size(); ++i) {
    // The reach is 11 for the two large cells and 5 for the others.
    const int reach = IsLargeGrey(static_cast<int>(i)) ? r : r / 2;
    if (Distance2(Greys[i].Center, Point) <= reach * reach) return static_cast<int>(i);
  }
  return -1;
}

// The first corner lies straight below Center and the rest follow counter-clockwise on the screen.
// The first is not repeated at the end, so a caller drawing lines must close the shape.
std::vector<TPoint> HexagonAt(TPoint Center, float Radius) {
  std::vector<TPoint> corners;
  for (int k = 0; k < 6; ++k) {
    double x, y;
    Direction(k, x, y);
    corners.push_back(TPoint{Center.X + Round(x * Radius), Center.Y + Round(y * Radius)});
  }
  return corners;
}
