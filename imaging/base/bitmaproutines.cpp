/*
 * Converts colour values between their packed, triple and TColor forms, and copies, fills and
 * inverts bitmap pixels. Rectangle copies rest on a bit-string copier, which moves whole bytes
 * where both sides are aligned and otherwise builds each target byte from one or two source bytes.
 * Bitmap copies first give the target the source's format, colour table and the new size, so the
 * pixel data then moves without conversion.
 */
#include "imaging/base/bitmaproutines.h"

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"

TRsRGB RGBToTriple(uint8_t Red, uint8_t Green, uint8_t Blue) { return TRsRGB{Blue, Green, Red}; }

uint32_t PackTriple(const TRsRGB& c) { return c.b | (uint32_t{c.g} << 8) | (uint32_t{c.r} << 16); }

// Red and blue trade places, since a TColor has red in the low byte: 0x112233 becomes 0x332211.
TColor TripleToColor(uint32_t Packed) {
  return static_cast<TColor>(((Packed >> 16) & 0xFF) | (Packed & 0xFF00) | ((Packed & 0xFF) << 16));
}

TRsRGB ColorToTriple(TColor Color) {
  uint32_t rgb = ColorToRGB(Color);
  return RGBToTriple(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

bool SameTriple(uint32_t A, uint32_t B) { return ((A ^ B) & 0xFFFFFF) == 0; }

int32_t NearestPaletteIndex(const TRsRGB* Table, int32_t Count, const TRsRGB& Color) {
  int32_t best = 0;
  // Above the largest possible distance, 3 x 255 = 765, so the first entry is taken whatever its
  // colour.
  int bestDistance = 1000;
  for (int32_t i = 0; i < Count; ++i) {
    const TRsRGB& e = Table[i];
    int distance = std::abs(e.r - Color.r) + std::abs(e.g - Color.g) + std::abs(e.b - Color.b);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

void SwapPaletteRB(TRsRGB* Table, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) std::swap(Table[i].r, Table[i].b);
}

namespace {

// N (1..8) bits of a bit string, right-aligned; reads only bytes holding them.
unsigned GetBits(const uint8_t* Source, int64_t Offset, int N) {
  const uint8_t* p = Source + (Offset >> 3);
  int shift = static_cast<int>(Offset & 7);
  unsigned mask = (1u << N) - 1;
  // Staying in one byte here avoids reading p[1] past the end of the buffer. Offset 3 with N = 8
  // needs both bytes: the pair is shifted right by 5, leaving bits 3 to 10.
  if (shift + N <= 8) return (p[0] >> (8 - shift - N)) & mask;
  unsigned pair = (unsigned{p[0]} << 8) | p[1];
  return (pair >> (16 - shift - N)) & mask;
}

}  // namespace

void CopyBits(uint8_t* Target, const uint8_t* Source, int64_t TargetBitOffset, int64_t Count,
              int64_t SourceBitOffset) {
  if (Count <= 0 || TargetBitOffset < 0 || SourceBitOffset < 0) return;
  if ((TargetBitOffset & 7) == 0 && (SourceBitOffset & 7) == 0 && Count >= 8) {
    int64_t whole = Count >> 3;
    std::memmove(Target + (TargetBitOffset >> 3), Source + (SourceBitOffset >> 3), static_cast<size_t>(whole));
    TargetBitOffset += whole * 8;
    SourceBitOffset += whole * 8;
    Count -= whole * 8;
  }
  // Each pass fills at most one target byte. With 3 bits used and Count 10, the first pass writes
  // 5 bits under mask 0x1F and the second the other 5 under 0xF8; bits outside the masks stay.
  while (Count > 0) {
    int used = static_cast<int>(TargetBitOffset & 7);
    int n = static_cast<int>(std::min<int64_t>(8 - used, Count));
    int shift = 8 - used - n;
    auto mask = static_cast<uint8_t>(((1u << n) - 1) << shift);
    uint8_t& target = Target[TargetBitOffset >> 3];
    target = static_cast<uint8_t>((target & ~mask) | (GetBits(Source, SourceBitOffset, n) << shift));
    TargetBitOffset += n;
    SourceBitOffset += n;
    Count -= n;
  }
}

void InvertBitmapBits(TBitmap& Bitmap) {
  uint8_t* p = Bitmap.Bits();
  // Covers the whole pixel block, so padding bits at the row ends flip too; the colour table does
  // not change.
  for (size_t i = 0, n = Bitmap.ImageSize(); i < n; ++i) p[i] = static_cast<uint8_t>(~p[i]);
}

namespace {

// Fresh zero pixels of the format and size, with the source's colour table.
void Reshape(TBitmap& Target, const TBitmap& Like, int32_t Width, int32_t Height) {
  // Emptied first, so the format change has no old pixels to convert.
  Target.SetSize(0, 0);
  Target.SetPixelFormat(Like.PixelFormat());
  Target.SetColorTable(Like.ColorTable());
  Target.SetSize(Width, Height);
}

}  // namespace

// The first row is filled pixel by pixel; the others are copies of it.
void FillRect24(TBitmap& Bitmap, const TRect& R, uint32_t Rgb) {
  const TRect r = IntersectRect(R, Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  if (r.IsEmpty()) return;
  uint8_t* first = Bitmap.ScanLine(r.Top) + 3 * int64_t{r.Left};
  for (uint8_t* p = first; p < first + 3 * int64_t{r.Width()}; p += 3) {
    p[0] = GetBValue(Rgb);
    p[1] = GetGValue(Rgb);
    p[2] = GetRValue(Rgb);
  }
  for (int y = r.Top + 1; y < r.Bottom; ++y)
    std::memcpy(Bitmap.ScanLine(y) + 3 * int64_t{r.Left}, first, 3 * size_t(r.Width()));
}

void CopyBitmap(const TBitmap& Source, TBitmap& Target) {
  if (&Source == &Target) return;
  // An empty source gives a 1 x 1 target of zero pixels in the source's format.
  bool empty = Source.Width() <= 0 || Source.Height() <= 0;
  Reshape(Target, Source, empty ? 1 : Source.Width(), empty ? 1 : Source.Height());
  if (!empty) std::memcpy(Target.Bits(), Source.Bits(), Source.ImageSize());
}

void ResolveBitmapRect(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t& X2, int32_t& Y2) {
  // The far corner is resolved before the test, so a bitmap without columns gets X2 = -1 and
  // raises for any X1.
  if (X2 < 0 || X2 >= Bitmap.Width()) X2 = Bitmap.Width() - 1;
  if (Y2 < 0 || Y2 >= Bitmap.Height()) Y2 = Bitmap.Height() - 1;
  if (X1 < 0 || Y1 < 0 || X1 > X2 || Y1 > Y2)
    throw EInvalidGraphicOperation("Rectangle is outside the bitmap");
}

void CopyBitmapRect(const TBitmap& Source, TBitmap& Target, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Reshape would discard the pixels still to be read.
  if (&Source == &Target) {
    TBitmap copy;
    copy.Assign(Source);
    CopyBitmapRect(copy, Target, X1, Y1, X2, Y2);
    return;
  }
  ResolveBitmapRect(Source, X1, Y1, X2, Y2);
  int32_t width = X2 - X1 + 1;
  Reshape(Target, Source, width, Y2 - Y1 + 1);
  int64_t bits = Source.BitsPerPixel();
  for (int32_t y = Y1; y <= Y2; ++y) CopyBits(Target.ScanLine(y - Y1), Source.ScanLine(y), 0, width * bits, X1 * bits);
}
