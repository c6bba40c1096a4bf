/*
 * Gives row access to a bitmap, converted in place for reading or freshly allocated for writing.
 * The writer's constructor only checks its arguments; the first ScanLine call discards the
 * bitmap's old contents through EnsureDIB.
 */
#include "formats/gifpicture/gifdib.h"

#include <vector>

#include "formats/gifpicture/gifitem.h"
#include "platform/core/exceptions.h"

int64_t RowBytes(int64_t Width, int Bits, int Alignment) {
  // Rounds up in bits, then converts to bytes: 3 pixels of 24 bits aligned to 32 make 72, rounded
  // to 96 bits, so 12 bytes.
  return (Width * Bits + Alignment - 1) / Alignment * Alignment / 8;
}

TDIBReader::TDIBReader(TBitmap& Bitmap, TPixelFormat Format) : TDIB(Bitmap, Format) {
  if (bitmap_.PixelFormat() != Format) bitmap_.SetPixelFormat(Format);
}

TDIBWriter::TDIBWriter(TBitmap& Bitmap, const HPALETTE& Palette, int Height, int Width, TPixelFormat Format)
    : TDIB(Bitmap, Format), height_(Height), width_(Width), palette_(Palette) {
  if (Format != pf8bit && Format != pf24bit) RaiseGIFError("Unsupported PixelFormat");
  if (Height <= 0 || Width <= 0) RaiseGIFError("Invalid image dimensions");
}

void TDIBWriter::EnsureDIB() {
  if (allocated_) return;
  // Rows go straight into the bitmap: it is stored as a DIB already.
  bitmap_.SetSize(0, 0);
  bitmap_.SetPixelFormat(format_);
  if (format_ == pf8bit) {
    // Colours the palette lacks stay zero, which is black; entries past 256 are dropped.
    std::vector<TRGBQuad> quads(256);
    if (palette_)
      for (size_t i = 0; i < palette_->entries.size() && i < quads.size(); ++i) {
        const TPaletteEntry& e = palette_->entries[i];
        quads[i] = TRGBQuad{e.peBlue, e.peGreen, e.peRed, 0};
      }
    bitmap_.SetColorTable(quads);
  }
  bitmap_.SetSize(width_, height_);
  allocated_ = true;
}

uint8_t* TDIBWriter::ScanLine(int Row) {
  EnsureDIB();
  if (Row < 0 || Row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  return bitmap_.ScanLine(Row);
}
