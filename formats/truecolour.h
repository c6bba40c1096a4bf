#pragma once
// Writers that need 24-bit rows take the bitmap itself when it is 24-bit and
// otherwise a converted copy, held by the caller for as long as it is used.

#include <memory>

#include "platform/graphics/bitmap.h"

inline const TBitmap& TrueColourView(const TBitmap& B, std::unique_ptr<TBitmap>& Copy) {
  if (B.PixelFormat() == pf24bit) return B;
  Copy = std::make_unique<TBitmap>();
  Copy->Assign(B);
  Copy->SetPixelFormat(pf24bit);
  return *Copy;
}
