#pragma once
// The row loop the free pixel routines share: the rectangle limited to the
// bitmap, and progress after each row as Trunc(r x 100 / (R + 0.5)).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "platform/graphics/bitmap.h"

struct TPixelRect {
  int32_t X1, Y1, X2, Y2;
  bool Empty() const { return X2 < X1 || Y2 < Y1; }
  int32_t Width() const { return X2 - X1 + 1; }
  int32_t Height() const { return Y2 - Y1 + 1; }
};

// The inclusive rectangle cut to the bitmap; empty when nothing is left.
inline TPixelRect LimitRect(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return TPixelRect{std::max(X1, 0), std::max(Y1, 0), std::min(X2, Bitmap.Width() - 1),
                    std::min(Y2, Bitmap.Height() - 1)};
}

inline void ReportRow(const TFilterProgress& Progress, int32_t Done, int32_t Rows) {
  if (Progress.OnProgress)
    Progress.OnProgress(Progress.ProgressSender, static_cast<int>(std::trunc(Done * 100 / (Rows + 0.5))));
}

// Runs Routine(y, first pixel of the rectangle on row y) for each row.
template <class Routine>
void ForEachRectRow(TBitmap& Bitmap, const TPixelRect& Rect, const TFilterProgress& Progress, Routine routine) {
  for (int32_t y = Rect.Y1; y <= Rect.Y2; ++y) {
    routine(y, Bitmap.ScanLine(y) + 3 * size_t(Rect.X1));
    ReportRow(Progress, y - Rect.Y1 + 1, Rect.Height());
  }
}

// Runs PixelRoutine(blue-green-red pixel) over the rectangle of a 24-bit bitmap.
template <class PixelRoutine>
void ForEachRectPixel(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                      const TFilterProgress& Progress, PixelRoutine routine) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return;
  ForEachRectRow(Bitmap, rect, Progress, [&](int32_t, uint8_t* p) {
    for (int32_t x = rect.X1; x <= rect.X2; ++x, p += 3) routine(p);
  });
}

// Runs Routine(rows, columns, out) for each pixel of the rectangle of a 24-bit
// bitmap: rows and columns of its 3 x 3 neighbourhood (edges repeated, columns
// as byte offsets), out its three bytes of the result. The results replace the
// rectangle once all are made, so every pixel reads the unchanged picture.
template <class NeighbourhoodRoutine>
void ForEachNeighbourhood(TBitmap& Bitmap, const TPixelRect& Rect, const TFilterProgress& Progress,
                          NeighbourhoodRoutine routine) {
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  const size_t rowBytes = 3 * size_t(Rect.Width());
  std::vector<uint8_t> result(rowBytes * size_t(Rect.Height()));
  for (int32_t y = Rect.Y1; y <= Rect.Y2; ++y) {
    const uint8_t* rows[3] = {Bitmap.ScanLine(std::max(y - 1, 0)), Bitmap.ScanLine(y),
                              Bitmap.ScanLine(std::min(y + 1, h - 1))};
    uint8_t* out = result.data() + rowBytes * size_t(y - Rect.Y1);
    for (int32_t x = Rect.X1; x <= Rect.X2; ++x, out += 3) {
      const size_t columns[3] = {3 * size_t(std::max(x - 1, 0)), 3 * size_t(x), 3 * size_t(std::min(x + 1, w - 1))};
      routine(rows, columns, out);
    }
    ReportRow(Progress, y - Rect.Y1 + 1, Rect.Height());
  }
  for (int32_t y = Rect.Y1; y <= Rect.Y2; ++y) {
    const uint8_t* from = result.data() + rowBytes * size_t(y - Rect.Y1);
    std::copy(from, from + rowBytes, Bitmap.ScanLine(y) + 3 * size_t(Rect.X1));
  }
}
