// The conversions between 24-bit and 1-bit images and the two-colour test.

#include <array>
#include <cmath>
#include <cstring>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/pixelmath.h"
#include "imaging/base/rsutils.h"
#include "platform/core/sysutils.h"

namespace {

using TExpandEntry = std::array<uint8_t, 24>;

// Entry v holds the eight pixels of the byte v as 24-bit black or white.
constexpr std::array<TExpandEntry, 256> BuildBitExpandTable() {
  // Zero-filling makes every pixel black, so the loop writes only the set bits. The top bit is the
  // leftmost pixel: for v = 0xA0, bytes 0-2 and 6-8 become 0xFF and the other six pixels stay
  // black.
  std::array<TExpandEntry, 256> table{};
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k)
      if (v & (0x80 >> k)) table[v][3 * k] = table[v][3 * k + 1] = table[v][3 * k + 2] = 0xFF;
  return table;
}

constexpr std::array<TExpandEntry, 256> kBitExpandTable = BuildBitExpandTable();

// The 8x8 Bayer thresholds; the pixel (x, y) takes entry (x mod 8) * 8 + (y mod 8).
constexpr std::array<uint8_t, 64> kDitherMatrix = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// The added half keeps the divisor above zero for a height of 0. It also leaves the last row just
// short of 100: one row gives 66 percent, 100 rows give 99.
void StartRows(TFilterProgress& Progress, int32_t Height) { Progress.PercentPerRow = 100 / (Height + 0.5); }

void RowsDone(TFilterProgress& Progress, int32_t Rows) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.ProgressSender, Trunc(Progress.PercentPerRow * Rows));
}

uint32_t PixelAt(const uint8_t* Row, int32_t X) { return PackTriple(TRsRGB{Row[3 * X], Row[3 * X + 1], Row[3 * X + 2]}); }

int32_t Brightness(const TRsRGB& c) { return static_cast<int32_t>(std::nearbyint(LuminanceTimes100(c.r, c.g, c.b) / 100.0)); }

}  // namespace

void Convert1To24Bit(const TBitmap& Source, TBitmap& Target, TFilterProgress& Progress) {
  if (Source.PixelFormat() != pf1bit) {
    // Other formats take the bitmap's own conversion.
    if (&Source != &Target) Target.Assign(Source);
    Target.SetPixelFormat(pf24bit);
    return;
  }
  // Target is resized before any row is read, so a bitmap converted onto itself is read from a
  // copy.
  if (&Source == &Target) {
    TBitmap copy;
    copy.Assign(Source);
    Convert1To24Bit(copy, Target, Progress);
    return;
  }
  int32_t width = Source.Width(), height = Source.Height();
  Target.SetSize(1, 1);
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(width, height);
  StartRows(Progress, height);
  // A width of 13 gives one whole byte and 5 remaining pixels, so 15 bytes of the next entry are
  // copied. With no remainder src[whole] is not read, as it would lie past the row's pixels.
  int32_t whole = width / 8, rest = width % 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = Source.ScanLine(y);
    uint8_t* dst = Target.ScanLine(y);
    for (int32_t i = 0; i < whole; ++i, dst += 24) std::memcpy(dst, kBitExpandTable[src[i]].data(), 24);
    if (rest) std::memcpy(dst, kBitExpandTable[src[whole]].data(), static_cast<size_t>(3 * rest));
    RowsDone(Progress, y + 1);
  }
}

void ConvertTo1Bit(TBitmap& Bitmap, TFilterProgress& Progress) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  int32_t width = Bitmap.Width(), height = Bitmap.Height();
  StartRows(Progress, height);
  TBitmap bilevel;
  bilevel.SetPixelFormat(pf1bit);
  bilevel.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = Bitmap.ScanLine(y);
    uint8_t* dst = bilevel.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, src += 3) {
      // Luminance scaled to 0..64, so white passes the highest threshold (63) and black none.
      int level = Luminance(src[2], src[1], src[0]) * 64 / 255;
      // The matrix repeats every 8 pixels both ways. A luminance of 128 gives level 32, which
      // exceeds the thresholds 0 to 31, so half the pixels of an 8x8 tile turn white. Black pixels
      // are not written and rely on the new bitmap starting out zero.
      if (level > kDitherMatrix[(x & 7) * 8 + (y & 7)]) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    RowsDone(Progress, y + 1);
  }
  CopyBitmap(bilevel, Bitmap);
}

std::unique_ptr<TBitmap> MakeBilevelBitmap(const TBitmap& Bitmap, TRsRGB& Color0, TRsRGB& Color1) {
  if (Bitmap.PixelFormat() != pf24bit) return nullptr;
  THash1 colors(13);
  auto bilevel = std::make_unique<TBitmap>();
  bilevel->SetPixelFormat(pf1bit);
  bilevel->SetSize(Bitmap.Width(), Bitmap.Height());
  uint32_t first = 0;
  for (int32_t y = 0; y < Bitmap.Height() && colors.Count() <= 2; ++y) {
    const uint8_t* src = Bitmap.ScanLine(y);
    uint8_t* dst = bilevel->ScanLine(y);
    for (int32_t x = 0; x < Bitmap.Width(); ++x) {
      uint32_t pixel = PixelAt(src, x);
      // Insert answers true for a colour not seen before. A third one ends the search with Color0
      // and Color1 already overwritten, so they mean something only when a bitmap is returned.
      if (colors.Insert(pixel)) {
        if (colors.Count() > 2) return nullptr;
        TRsRGB& slot = colors.Count() == 1 ? Color0 : Color1;
        slot = TRsRGB{src[3 * x], src[3 * x + 1], src[3 * x + 2]};
        if (colors.Count() == 1) first = pixel;
      }
      if (pixel != first) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  if (colors.Count() != 2) return nullptr;
  // The first colour met holds the 0 bits. If the image starts white and also has black, Color1 is
  // the darker one, so bits and colours are swapped together; equal brightness keeps the order of
  // appearance.
  if (Brightness(Color1) < Brightness(Color0)) {
    InvertBitmapBits(*bilevel);
    std::swap(Color0, Color1);
  }
  return bilevel;
}
