#pragma once
// Error-diffusion dithering of the GIF library. Rows alternate left-to-right
// and right-to-left (serpentine), starting left-to-right; the caller visits a
// row's pixels from ScanColumn() in ScanDirection() and calls EndRow() after it:
//   for (int x = d.ScanColumn(); x >= 0 && x < width; x = d.ScanColumn()) out[x] = d.Quantize(...);
//   d.EndRow();
// A ditherer uses its lookup and does not own it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formats/gifpicture/gifcolorlookup.h"

enum TDitherKind : uint8_t {
  dkNearest,
  dkFloydSteinberg,
  dkStucki,
  dkSierra,
  dkJarvisJudiceNinke,
  dkStevensonArce,
  dkBurkes,
};

// Nearest colour without error diffusion.
class TDitherEngine {
public:
  TDitherEngine(int width, TColorLookup& lookup) : width_(width), lookup_(lookup) {}
  virtual ~TDitherEngine() = default;
  TDitherEngine(const TDitherEngine&) = delete;
  TDitherEngine& operator=(const TDitherEngine&) = delete;

  int ScanDirection() const { return direction_; }
  int ScanColumn() const { return column_; }
  // The index for the pixel at ScanColumn(); moves on to the next column.
  virtual int Quantize(uint8_t red, uint8_t green, uint8_t blue);
  virtual void EndRow();
  // Moves on without quantizing (a pixel that takes no colour).
  void Advance() { column_ += direction_; }

protected:
  int width_;
  TColorLookup& lookup_;
  int direction_ = 1;
  int column_ = 0;
};

// One weight of a diffusion kernel: rows below the current one, and columns
// ahead in the scan direction (negative: behind).
struct TDitherTap {
  int row;
  int offset;
  int weight;
};

// A ditherer spreading each channel's error over a kernel. A pixel's input is
// its value plus (accumulated error + divisor/2) / divisor, truncated toward
// zero and clamped to 0..255.
class TErrorDiffusionDitherer : public TDitherEngine {
public:
  TErrorDiffusionDitherer(int width, TColorLookup& lookup, int divisor, std::span<const TDitherTap> taps);
  int Quantize(uint8_t red, uint8_t green, uint8_t blue) override;
  void EndRow() override;

private:
  int32_t* Cell(int row, int x) {
    return errors_.data() + (static_cast<size_t>((first_ + row) % rows_) * stride_ + static_cast<size_t>(x + pad_)) * 3;
  }

  int divisor_;
  std::vector<TDitherTap> taps_;
  int rows_ = 1, pad_ = 0;
  size_t stride_;
  int first_ = 0;  // the ring slot of the current row
  std::vector<int32_t> errors_;  // rows_ rows of stride_ cells of red, green, blue
};

// Floyd-Steinberg: 7/16 ahead, 3/16, 5/16, 1/16 on the row below.
class TFloydSteinbergDitherer : public TErrorDiffusionDitherer {
public:
  TFloydSteinbergDitherer(int width, TColorLookup& lookup);
};
// Stucki, over three rows, /42.
class TStuckiDitherer : public TErrorDiffusionDitherer {
public:
  TStuckiDitherer(int width, TColorLookup& lookup);
};
// Sierra, over three rows, /32.
class TSierraDitherer : public TErrorDiffusionDitherer {
public:
  TSierraDitherer(int width, TColorLookup& lookup);
};
// Jarvis, Judice and Ninke, over three rows, /48.
class TJaJuNiDitherer : public TErrorDiffusionDitherer {
public:
  TJaJuNiDitherer(int width, TColorLookup& lookup);
};
// Stevenson and Arce, over four rows, /200.
class TSteveArcheDitherer : public TErrorDiffusionDitherer {
public:
  TSteveArcheDitherer(int width, TColorLookup& lookup);
};
// Burkes, over two rows, /32.
class TBurkesDitherer : public TErrorDiffusionDitherer {
public:
  TBurkesDitherer(int width, TColorLookup& lookup);
};

// The ditherer of a kind for rows of the width; none for an unknown kind.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup);
