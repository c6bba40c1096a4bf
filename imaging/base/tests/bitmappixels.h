/*
 * Creates, reads and fills small bitmaps for tests, addressing pixels directly in their scan
 * lines. Reading a pixel and random filling branch on the 1-bit format; other formats are treated
 * as three bytes per pixel.
 */
#pragma once
// Pixel access for the tests of the bitmap routines (24-bit and 1-bit bitmaps).

#include <memory>
#include <random>

#include "imaging/base/rsrgb.h"
#include "platform/graphics/bitmap.h"

namespace bitmappixels {

inline std::unique_ptr<TBitmap> NewBitmap(TPixelFormat Format, int Width, int Height) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(Format);
  b->SetSize(Width, Height);
  return b;
}

// The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 5.
inline bool BitAt(const TBitmap& b, int x, int y) { return (b.ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1; }

inline void SetBit(TBitmap& b, int x, int y, bool on) {
  uint8_t& byte = b.ScanLine(y)[x >> 3];
  auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  byte = static_cast<uint8_t>(on ? byte | mask : byte & ~mask);
}

// A 1-bit pixel reads as black or white.
inline TRsRGB PixelAt(const TBitmap& b, int x, int y) {
  if (b.PixelFormat() == pf1bit) {
    uint8_t v = BitAt(b, x, y) ? 255 : 0;
    return TRsRGB{v, v, v};
  }
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return TRsRGB{p[0], p[1], p[2]};
}

// Writes three bytes whatever the format, so the bitmap must be 24-bit.
inline void SetPixel(TBitmap& b, int x, int y, TRsRGB c) {
  uint8_t* p = b.ScanLine(y) + 3 * x;
  p[0] = c.b, p[1] = c.g, p[2] = c.r;
}

inline void Fill(TBitmap& b, TRsRGB c) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) SetPixel(b, x, y, c);
}

// Random pixels (or bits), padding left zero.
inline void FillRandom(TBitmap& b, unsigned Seed) {
  std::mt19937 rng(Seed);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      // Braced initialisers run left to right, so one seed gives the same blue, green and red
      // draws each time.
      if (b.PixelFormat() == pf1bit) SetBit(b, x, y, rng() & 1);
      else SetPixel(b, x, y, TRsRGB{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    }
}

}  // namespace bitmappixels
