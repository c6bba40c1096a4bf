/*
 * Paints simple icons from filled rectangles on a 16 x 16 grid and enlarges each grid cell to a
 * square of pixels. DrawFallbackIcon makes one painter per call, lets a shape helper fill it and
 * takes the pixels out at the end. Later fills cover earlier ones, so the order of the calls is
 * part of each picture. Cells that are never filled stay 0, fully transparent, which lets the
 * overlays cover just a corner.
 */
#include "platform/shell/fallbackicons.h"

#include <cstddef>

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kDark = 0xFF404040, kGrey = 0xFFA0A0A0,
                   kLight = 0xFFD4D0C8, kFolder = 0xFFF0C800, kFolderEdge = 0xFF8C6E00, kFolderLight = 0xFFFFE066,
                   kScreen = 0xFF3A6EA5, kDesktopScreen = 0xFF008080, kGreen = 0xFF00C000, kRoof = 0xFFB03020,
                   kBlue = 0xFF2050C0;

// Draws on a 16 x 16 design grid, each cell `scale` pixels wide.
class GridPainter {
public:
  // The division drops any remainder: size 32 gives cells of 2 pixels, while size 20 would give
  // cells of 1 and leave the last 4 columns and rows transparent.
  explicit GridPainter(int size) : size_(size), scale_(size / 16), pixels_(static_cast<size_t>(size) * size, 0) {}

  void Fill(int x, int y, int w, int h, uint32_t c) {
    for (int gy = y; gy < y + h; ++gy)
      for (int gx = x; gx < x + w; ++gx) Cell(gx, gy, c);
  }
  // The edge is one cell thick, because the inside is painted over all but the outermost cells.
  void Frame(int x, int y, int w, int h, uint32_t edge, uint32_t inside) {
    Fill(x, y, w, h, edge);
    Fill(x + 1, y + 1, w - 2, h - 2, inside);
  }
  // Rows from y0 to y1 of a shape whose row y spans [left(y), right(y)].
  template <class Left, class Right>
  void Rows(int y0, int y1, Left left, Right right, uint32_t c) {
    for (int y = y0; y <= y1; ++y) Fill(left(y), y, right(y) - left(y) + 1, 1, c);
  }
  std::vector<uint32_t> Take() { return std::move(pixels_); }

private:
  void Cell(int gx, int gy, uint32_t c) {
    // Cells outside the grid are dropped, which keeps the index below within pixels_. At size 32,
    // cell (3, 1) covers columns 6 and 7 of rows 2 and 3, indices 70, 71, 102 and 103.
    if (gx < 0 || gy < 0 || gx >= 16 || gy >= 16) return;
    for (int y = gy * scale_; y < (gy + 1) * scale_; ++y)
      for (int x = gx * scale_; x < (gx + 1) * scale_; ++x) pixels_[static_cast<size_t>(y) * size_ + x] = c;
  }

  int size_, scale_;
  std::vector<uint32_t> pixels_;
};

void Document(GridPainter& p) {
  p.Frame(3, 1, 10, 14, kDark, kWhite);
  p.Fill(10, 1, 3, 3, kGrey);
  for (int y = 5; y <= 11; y += 2) p.Fill(5, y, 6, 1, kGrey);
}

void Folder(GridPainter& p, bool open) {
  p.Fill(1, 3, 6, 2, kFolderEdge);
  p.Frame(1, 4, 14, 10, kFolderEdge, kFolder);
  if (open) p.Frame(3, 7, 12, 7, kFolderEdge, kFolderLight);
}

void Home(GridPainter& p) {
  // The roof widens by one cell on each side per row: row 1 spans columns 7 to 8, row 7 spans 1 to
  // 14.
  p.Rows(1, 7, [](int y) { return 8 - y; }, [](int y) { return 7 + y; }, kRoof);
  p.Frame(3, 8, 10, 7, kDark, kLight);
  p.Fill(7, 10, 3, 5, kFolderEdge);
}

void Monitor(GridPainter& p, uint32_t screen) {
  p.Frame(1, 2, 14, 9, kDark, kLight);
  p.Fill(2, 3, 12, 7, screen);
  p.Fill(6, 11, 4, 2, kGrey);
  p.Frame(3, 13, 10, 2, kDark, kLight);
}

void DriveBox(GridPainter& p, int y) {
  p.Frame(1, y, 14, 7, kDark, kGrey);
  p.Fill(11, y + 4, 2, 1, kGreen);
}

}  // namespace

std::vector<uint32_t> DrawFallbackIcon(FallbackShape shape, int size) {
  GridPainter p(size);
  switch (shape) {
    case FallbackShape::Document: Document(p); break;
    case FallbackShape::Folder: Folder(p, false); break;
    case FallbackShape::FolderOpen: Folder(p, true); break;
    case FallbackShape::Home: Home(p); break;
    case FallbackShape::Computer: Monitor(p, kScreen); break;
    case FallbackShape::Desktop: Monitor(p, kDesktopScreen); break;
    case FallbackShape::Drive: DriveBox(p, 5); break;
    case FallbackShape::Removable:
      DriveBox(p, 5);
      p.Fill(3, 7, 7, 1, kBlack);
      break;
    case FallbackShape::NetworkDrive:
      // Starting at row 2 instead of 5, the box ends at row 8 and leaves rows 9 to 13 for the
      // cable.
      DriveBox(p, 2);
      p.Fill(7, 9, 2, 4, kDark);
      p.Fill(2, 13, 12, 1, kDark);
      break;
    case FallbackShape::Cdrom:
      DriveBox(p, 5);
      p.Fill(3, 7, 7, 2, kFolderLight);
      break;
    case FallbackShape::ShareOverlay: p.Frame(0, 11, 8, 5, kBlack, kBlue); break;
    case FallbackShape::LinkOverlay:
      p.Frame(0, 9, 7, 7, kBlack, kWhite);
      // Left and right are equal, so each row is one cell: a diagonal from column 5 in row 11 down
      // to column 2 in row 14. The two fills after it add the arrow head at its upper end.
      p.Rows(11, 14, [](int y) { return 16 - y; }, [](int y) { return 16 - y; }, kBlack);
      p.Fill(3, 11, 3, 1, kBlack);
      p.Fill(5, 11, 1, 3, kBlack);
      break;
  }
  return p.Take();
}
