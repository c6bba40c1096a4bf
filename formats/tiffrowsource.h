#pragma once
// The decompressed rows of one TIFF strip or tile, one after the other.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/ioparams.h"
#include "formats/tiffvars.h"

class TTiffRowSource {
public:
  // Strip holds the block's bytes as read, rows of Width pixels; Lzw is the
  // decoder for compression 5.
  TTiffRowSource(const TTiffVars& V, std::vector<uint8_t> Strip, int32_t Width, int64_t RowBytes,
                 TTiffLzwDecodeProc Lzw);
  TTiffRowSource(const TTiffRowSource&) = delete;
  TTiffRowSource& operator=(const TTiffRowSource&) = delete;

  // Fills Row (RowBytes bytes) with the next row; false when the strip has
  // no more data (a partly coded last row is shown, the rest of it zero).
  bool Next(uint8_t* Row);
  // Lets the LZW decoder release its state after the strip's last row.
  void Finish();

private:
  const TTiffVars& v_;
  std::vector<uint8_t> strip_;
  int32_t width_;
  int64_t rowBytes_;
  TTiffLzwDecodeProc lzw_;
  size_t bytePos_ = 0;
  int64_t bitPos_ = 0;
  std::vector<uint8_t> reference_;  // two-dimensional fax coding: the row above, white first
  std::vector<uint8_t> lzwBuffer_;
};
