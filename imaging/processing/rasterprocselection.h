#pragma once
// The pixels an editing operation works on: the whole bitmap, a selection
// box, or the pixels of a polygon selection. A polygon holds the pixels of
// its even-odd inside (platform/graphics/region.h) and every pixel its
// outline passes through, corners included: the pixels the user sees
// enclosed by the dashes. So a polygon whose corners are a rectangle's holds
// that rectangle's box, right column and bottom row included, as a box
// selection does; crop, copy, cut and the pixel routines all use this one set.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"

class TBitmap;

// True for four points whose edges, the closing one included, alternate
// between vertical and horizontal.
bool PolygonIsRectangle(std::span<const TPoint> Points);

class TSelectionArea {
public:
  // Every pixel of the bitmap.
  static TSelectionArea Whole(const TBitmap& Bitmap);
  // Columns X1..X2, rows Y1..Y2 (inclusive), cut to the bitmap.
  static TSelectionArea Box(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The polygon's pixels (bitmap coordinates), cut to the bitmap.
  static TSelectionArea Polygon(const TBitmap& Bitmap, std::span<const TPoint> Points);

  bool IsEmpty() const { return bounds_.IsEmpty(); }
  // The box around the pixels (right and bottom exclusive).
  const TRect& Bounds() const { return bounds_; }
  // Row Y's runs of pixels, left to right, in bitmap columns.
  std::span<const TSpan> RowSpans(int32_t Y) const;
  // The runs of Bounds() on row Y that the area leaves out.
  std::vector<TSpan> RowGaps(int32_t Y) const;

private:
  TRect bounds_;
  bool polygon_ = false;
  TSpan boxSpan_;
  std::vector<std::vector<TSpan>> rows_;  // polygons only, one list per row of Bounds()
};

// Fills the rectangle with Color through the bitmap's canvas (solid brush),
// so a 1-bit bitmap takes the nearer of black and white.
void FillBitmapRect(TBitmap& Bitmap, const TRect& Rect, TColor Color);
// Fills the area's pixels with Color.
void FillArea(TBitmap& Bitmap, const TSelectionArea& Area, TColor Color);
// Target becomes a copy of the area's bounds (the area must not be empty) in
// the source's format; the pixels of the bounds outside the area take Outside.
void CopyArea(const TBitmap& Source, const TSelectionArea& Area, TColor Outside, TBitmap& Target);
