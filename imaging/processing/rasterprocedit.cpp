// The editing operations of TRasterProc.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/pixelmath.h"
#include "imaging/base/resample.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocselection.h"
#include "imaging/processing/rotate.h"
#include "platform/graphics/stretch.h"

namespace {

// Edits the current bitmap in place, either 24-bit or 1-bit with the leftmost pixel in the top bit
// of each byte. The operations share one order: check the bitmap, call SaveUndoIfAuto before the
// first change, do the work, then call ImageChanged. Negative and gray conversion visit the
// selected spans through ForEachRun, whereas cropping and resampling build a second bitmap and
// copy it back.
bool Bit(const uint8_t* row, int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

void SetBit(uint8_t* row, int32_t x, bool on) {
  // Pixel 10 lies in byte 1 under mask 0x20, the third bit from the top.
  const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  row[x >> 3] = static_cast<uint8_t>(on ? row[x >> 3] | mask : row[x >> 3] & ~mask);
}

// Mirrors every row left-right.
void MirrorRows(TBitmap& Bitmap) {
  const int32_t w = Bitmap.Width();
  for (int32_t y = 0; y < Bitmap.Height(); ++y) {
    uint8_t* row = Bitmap.ScanLine(y);
    // The two ends move towards each other and stop when they meet, so the middle pixel of an odd
    // width stays put.
    for (int32_t a = 0, b = w - 1; a < b; ++a, --b) {
      if (Bitmap.PixelFormat() == pf1bit) {
        const bool left = Bit(row, a);
        SetBit(row, a, Bit(row, b));
        SetBit(row, b, left);
      } else {
        std::swap_ranges(row + 3 * size_t(a), row + 3 * size_t(a) + 3, row + 3 * size_t(b));
      }
    }
  }
}

// Exchanges row y with row Height - 1 - y.
void MirrorColumns(TBitmap& Bitmap) {
  const size_t bytes = static_cast<size_t>(Bitmap.RowBytes());
  for (int32_t a = 0, b = Bitmap.Height() - 1; a < b; ++a, --b)
    std::swap_ranges(Bitmap.ScanLine(a), Bitmap.ScanLine(a) + bytes, Bitmap.ScanLine(b));
}

// A side that follows the other's aspect: Side x Other div OtherNow, at least 1.
int32_t FollowAspect(int32_t Side, int32_t Other, int32_t OtherNow) {
  // The product is formed in 64 bits before dividing. A width of 800 at height 600 gives 800 * 300
  // / 600 = 400 for a new height of 300. OtherNow must not be zero; Resample rejects empty bitmaps
  // before calling.
  const int64_t v = int64_t(Side) * Other / OtherNow;
  return static_cast<int32_t>(std::clamp<int64_t>(v, 1, std::numeric_limits<int32_t>::max()));
}

}  // namespace

template <class Routine>
void TRasterProc::ForEachRun(const TSelectionArea& Area, Routine routine) {
  const TRect& b = Area.Bounds();
  // The extra half row prevents a division by zero for an area without rows and keeps progress
  // below 100: four rows end at 88.
  const double percentPerRow = 100 / (b.Height() + 0.5);
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    // A row may have several spans, and each runs from Left up to but not including Right.
    for (const TSpan& s : Area.RowSpans(y)) routine(y, s.Left, s.Right);
    if (OnProgress) OnProgress(this, static_cast<int>(std::trunc((y - b.Top + 1) * percentPerRow)));
  }
}

void TRasterProc::ResizeCanvas(int32_t NewWidth, int32_t NewHeight) {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || NewWidth <= 0 || NewHeight <= 0) return;
  SaveUndoIfAuto();
  // The old size has to be noted before the bitmap is resized, since it marks where the new
  // background begins.
  const int32_t oldWidth = bitmap->Width(), oldHeight = bitmap->Height();
  bitmap->SetWidth(NewWidth);
  bitmap->SetHeight(NewHeight);
  // Going from 100 x 80 to 150 x 100, this fills columns 100 to 149 over the full height and the
  // next call rows 80 to 99 over the full width; the corner is painted twice.
  FillBitmapRect(*bitmap, Rect(oldWidth, 0, NewWidth, NewHeight), GetBackground());
  FillBitmapRect(*bitmap, Rect(0, oldHeight, NewWidth, NewHeight), GetBackground());
  ImageChanged();
}

void TRasterProc::Clear() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap) return;
  SaveUndoIfAuto();
  FillBitmapRect(*bitmap, Rect(0, 0, bitmap->Width(), bitmap->Height()), GetBackground());
  ImageChanged();
}

void TRasterProc::Crop() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap) return;
  SaveUndoIfAuto();
  bool selected = false;
  const TSelectionArea area = SelectedArea(*bitmap, selected);
  if (selected && !area.IsEmpty()) {
    // The area is read from the current bitmap, so it is collected in a separate one before the
    // original is overwritten.
    TBitmap cropped;
    CopyArea(*bitmap, area, GetBackground(), cropped);
    CopyBitmap(cropped, *bitmap);
  }
  ImageChanged();
}

void TRasterProc::Negative() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap)) return;
  SaveUndoIfAuto();
  bool selected = false;
  const bool bilevel = bitmap->PixelFormat() == pf1bit;
  ForEachRun(SelectedArea(*bitmap, selected), [&](int32_t y, int32_t left, int32_t right) {
    uint8_t* row = bitmap->ScanLine(y);
    if (bilevel) {
      // Bits are flipped one by one because a span may begin or end in the middle of a byte.
      for (int32_t x = left; x < right; ++x) SetBit(row, x, !Bit(row, x));
    } else {
      for (uint8_t* p = row + 3 * size_t(left); p < row + 3 * size_t(right); ++p) *p = static_cast<uint8_t>(~*p);
    }
  });
  ImageChanged();
}

void TRasterProc::ConvertToGray() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || bitmap->PixelFormat() != pf24bit) return;
  SaveUndoIfAuto();
  bool selected = false;
  ForEachRun(SelectedArea(*bitmap, selected), [&](int32_t y, int32_t left, int32_t right) {
    uint8_t* row = bitmap->ScanLine(y);
    for (uint8_t* p = row + 3 * size_t(left); p < row + 3 * size_t(right); p += 3)
      p[0] = p[1] = p[2] = Luminance(p[2], p[1], p[0]);
  });
  ImageChanged();
}

void TRasterProc::Flip(int32_t Direction) {
  TBitmap* bitmap = CurrentBitmap();
  // 0 mirrors left to right and 1 top to bottom; another value returns before an undo step is
  // saved.
  if (!bitmap || !PixelFormatSupported(*bitmap) || (Direction != 0 && Direction != 1)) return;
  SaveUndoIfAuto();
  if (Direction == 0)
    MirrorRows(*bitmap);
  else
    MirrorColumns(*bitmap);
  ImageChanged();
}

void TRasterProc::Resample(int32_t NewWidth, int32_t NewHeight, TResampleFilter Filter) {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap)) return;
  SaveUndoIfAuto();
  if ((NewWidth < 0 && NewHeight < 0) || NewWidth == 0 || NewHeight == 0 || bitmap->Empty()) return;
  // A negative side means it follows the other's aspect. Both being negative was ruled out above,
  // so at most one of these two lines takes effect and the other side is already valid.
  if (NewWidth < 0) NewWidth = FollowAspect(bitmap->Width(), NewHeight, bitmap->Height());
  if (NewHeight < 0) NewHeight = FollowAspect(bitmap->Height(), NewWidth, bitmap->Width());
  TBitmap resampled;
  resampled.SetPixelFormat(bitmap->PixelFormat());
  resampled.SetSize(NewWidth, NewHeight);
  // The resampling filters are used for 24-bit pixels; a 1-bit bitmap is stretched in halftone
  // mode whatever filter was asked for.
  if (Filter != rfNone && bitmap->PixelFormat() == pf24bit)
    ResampleBitmapWithProgress(*bitmap, resampled, Filter, this, OnProgress);
  else
    StretchHalftone(*bitmap, 0, 0, bitmap->Width(), bitmap->Height(), resampled, 0, 0, NewWidth, NewHeight);
  CopyBitmap(resampled, *bitmap);
  ImageChanged();
}

void TRasterProc::Rotate(int32_t Angle, bool AntiAlias) {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap)) return;
  SaveUndoIfAuto();
  // AntiAlias matters for 24-bit pixels alone. A 1-bit fill has just two values, so a colour is
  // reduced to zero or non-zero.
  if (bitmap->PixelFormat() == pf24bit)
    Rotate24Bit(*bitmap, Angle, AntiAlias, ColorToTriple(GetBackground()), this, OnProgress);
  else  // the component's own colour decides the fill, whatever a view's background is
    Rotate1Bit(*bitmap, Angle, attachment_.OwnBackground() != 0, this, OnProgress);
  ImageChanged();
}
