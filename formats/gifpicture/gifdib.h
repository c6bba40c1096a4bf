#pragma once
// Row access to bitmaps for rendering, import and colour reduction: a reader
// over a bitmap in a given pixel format, and a writer that gives a new
// picture's rows and leaves them in the bitmap when it goes.

#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/palette.h"

// Bytes of one row of Width pixels of Bits each, padded to Alignment bits.
int64_t RowBytes(int64_t Width, int Bits, int Alignment);

class TDIB {
public:
  TDIB(TBitmap& Bitmap, TPixelFormat Format) : bitmap_(Bitmap), format_(Format) {}
  virtual ~TDIB() = default;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;
  TBitmap& Bitmap() const { return bitmap_; }
  TPixelFormat Format() const { return format_; }
  // Row counted from the top.
  virtual uint8_t* ScanLine(int Row) = 0;

protected:
  TBitmap& bitmap_;
  TPixelFormat format_;
};

// Converts the bitmap to Format and reads its rows.
class TDIBReader : public TDIB {
public:
  TDIBReader(TBitmap& Bitmap, TPixelFormat Format);
  uint8_t* ScanLine(int Row) override { return bitmap_.ScanLine(Row); }
};

// Makes the bitmap Width x Height in pf8bit (with Palette's colours) or
// pf24bit, its pixels allocated on the first row asked for.
class TDIBWriter : public TDIB {
public:
  // Raises "Unsupported PixelFormat" for other formats and "Invalid image
  // dimensions" for a zero size.
  TDIBWriter(TBitmap& Bitmap, const HPALETTE& Palette, int Height, int Width, TPixelFormat Format);
  int Width() const { return width_; }
  int Height() const { return height_; }
  HPALETTE Palette() const { return palette_; }
  // EInvalidGraphicOperation "Scan line index out of range" outside the picture.
  uint8_t* ScanLine(int Row) override;

private:
  void EnsureDIB();

  int height_, width_;
  HPALETTE palette_;
  bool allocated_ = false;
};
