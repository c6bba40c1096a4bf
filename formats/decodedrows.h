#pragma once
// The rows a decoder has written into a bitmap it sized without clearing
// (TBitmap::SetSizeForWriting). Whatever rows are still unwritten when the
// decoder leaves (an abort, short data, an error) are cleared then, so a
// partial picture never shows stale memory.

#include "platform/graphics/bitmap.h"

class DecodedRows {
public:
  // Rows come top down, or bottom row first when BottomUp.
  explicit DecodedRows(TBitmap& Bitmap, bool BottomUp = false) : bitmap_(Bitmap), bottomUp_(BottomUp) {}
  ~DecodedRows() {
    const int h = bitmap_.Height();
    if (bottomUp_) bitmap_.ClearRows(0, h - written_);
    else bitmap_.ClearRows(written_, h);
  }
  DecodedRows(const DecodedRows&) = delete;
  DecodedRows& operator=(const DecodedRows&) = delete;

  // The number of rows written so far, counted in the decoder's order.
  void SetWritten(int Rows) { written_ = Rows; }

private:
  TBitmap& bitmap_;
  bool bottomUp_;
  int written_ = 0;
};
