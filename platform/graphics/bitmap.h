#pragma once
// TBitmap: plain memory stored exactly as a bottom-up DIB, so it works off the
// GUI thread and without a GUI application. One zero-filled block, rows padded
// to 4 bytes, the top row last: ScanLine(y + 1) == ScanLine(y) - RowBytes().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/pixelblock.h"

class TStream;
class TCanvas;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Bits per pixel of a stored format; pfDevice is stored as 24 bits.
int StorageBits(TPixelFormat format);

class TBitmap : public TGraphic {
public:
  // Largest pixel block a bitmap may hold; larger sizes raise EOutOfResources.
  static constexpr int64_t kMaxImageBytes = int64_t{1} << 30;

  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Resizing keeps the pixels of the common top-left area; new pixels are 0.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  // For a decoder that writes every pixel: drops the old pixels and leaves the
  // new block uncleared (only the row padding is zeroed), saving a pass over
  // memory the decoder overwrites. Rows it does not write must be cleared
  // with ClearRows.
  void SetSizeForWriting(int width, int height);
  // Zeroes rows first..last-1 (counted from the top, limited to the image):
  // what a decoder that stopped early has not written.
  void ClearRows(int first, int last);
  bool Empty() const override { return width_ == 0 || height_ == 0; }

  TPixelFormat PixelFormat() const { return format_; }
  // Converts the pixels in place to the new format (palettes map to the
  // nearest entry of the new format's colour table).
  void SetPixelFormat(TPixelFormat format);
  int BitsPerPixel() const { return StorageBits(format_); }

  // Row y counted from the top. Raises EInvalidGraphicOperation outside 0..Height-1.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  int RowBytes() const { return rowBytes_; }        // always positive, a multiple of 4
  ptrdiff_t Pitch() const { return -static_cast<ptrdiff_t>(rowBytes_); }  // bottom-up
  // The start of the block: the bottom row, as a DIB hands it over.
  uint8_t* Bits() { return bits_.get(); }
  const uint8_t* Bits() const { return bits_.get(); }
  size_t ImageSize() const { return static_cast<size_t>(rowBytes_) * static_cast<size_t>(height_); }

  // Colour table of pf1bit (2), pf4bit (16) and pf8bit (256); empty otherwise.
  // A 1-bit image is shown black for 0 and white for 1 whatever it holds.
  const std::vector<TRGBQuad>& ColorTable() const { return colorTable_; }
  void SetColorTable(const std::vector<TRGBQuad>& table);
  HPALETTE Palette() const;
  void SetPalette(const HPALETTE& palette);

  bool Monochrome() const { return format_ == pf1bit; }

  // Drawing on the pixels; the canvas comes with the GUI half of the platform.
  TCanvas& Canvas();

  // Deep copy of size, format, colour table and pixels from another TBitmap.
  void Assign(const TPersistent& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  const TBitmap* DrawingBitmap() const override { return this; }

  // BMP data through the hooks that the codec library installs at start-up.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  using LoadHook = std::function<void(TBitmap&, TStream&)>;
  using SaveHook = std::function<void(const TBitmap&, TStream&)>;
  static void SetStreamHooks(LoadHook load, SaveHook save);

private:
  void Allocate(int width, int height, TPixelFormat format, TPixelBlock& bits, int& rowBytes,
                bool cleared = true) const;

  int width_ = 0, height_ = 0;
  TPixelFormat format_ = pf24bit;
  int rowBytes_ = 0;
  TPixelBlock bits_;
  std::vector<TRGBQuad> colorTable_;
  // Made on first use by the GUI half, which also supplies its deleter.
  std::unique_ptr<TCanvas, void (*)(TCanvas*)> canvas_{nullptr, nullptr};
  friend class TBitmapCanvasAccess;
};

// The colour table a new bitmap of the format starts with.
std::vector<TRGBQuad> DefaultColorTable(TPixelFormat format);
