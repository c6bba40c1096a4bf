#pragma once
// TRsQuantizer: a palette of at most N colours for a 24-bit bitmap, and the
// map from any colour to an index of that palette. Up to 256 colours a
// box-split quantizer over a 5-bit histogram does the work, above that a
// neural-network (NeuQuant) quantizer.

#include <cstdint>
#include <vector>

#include "formats/neuquant.h"
#include "formats/stdquant.h"
#include "imaging/base/rsrgb.h"

class TBitmap;

class TRsQuantizer {
public:
  // ColorMap is resized to NColors entries, zero-filled, then filled. Quality
  // matters to the neural quantizer only (-1 automatic, 0..100), Mode to none.
  // Raises EInvalidGraphicOperation unless Bitmap is pf24bit and NColors >= 1.
  TRsQuantizer(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap, int32_t NColors, int32_t Quality = -1,
               int32_t Mode = 0);
  ~TRsQuantizer();
  TRsQuantizer(const TRsQuantizer&) = delete;
  TRsQuantizer& operator=(const TRsQuantizer&) = delete;

  // Palette index of a colour packed blue + green << 8 + red << 16.
  int32_t ColorIndex(uint32_t Packed) const;
  // 0 neural, 1 box split.
  int32_t Kind() const { return lookup_ ? 0 : 1; }

private:
  TStdQuantHandle boxes_;
  TNeuQuantHandle network_;
  const TNeuQuantLookup* lookup_ = nullptr;  // network_'s, read without a call
};
