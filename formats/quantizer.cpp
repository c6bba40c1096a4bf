/*
 * Picks one of two quantizers by the number of colours asked for and sends each colour look-up to
 * the one that was built. A set lookup_ marks the neural one; otherwise boxes_ holds the state.
 */
#include "formats/quantizer.h"

#include "formats/neuquantlookup.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {
constexpr int32_t kBoxSplitLimit = 256;  // more colours go to the neural quantizer
}

TRsQuantizer::TRsQuantizer(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap, int32_t NColors, int32_t Quality,
                           int32_t /*Mode*/) {
  if (Bitmap.PixelFormat() != pf24bit) throw EInvalidGraphicOperation("The quantizer needs a 24-bit bitmap");
  if (NColors < 1) throw EInvalidGraphicOperation("The quantizer needs at least one colour");
  // Sized before either quantizer runs, since StdQuantCreate takes its box limit from the map's
  // size.
  ColorMap.assign(static_cast<size_t>(NColors), TRsRGB{});
  if (NColors <= kBoxSplitLimit) {
    boxes_ = StdQuantCreate(Bitmap, ColorMap);
  } else {
    network_ = NeuQuantCreate(Bitmap, ColorMap, Quality);
    lookup_ = &NeuQuantLookupOf(*network_);
  }
}

TRsQuantizer::~TRsQuantizer() = default;

int32_t TRsQuantizer::ColorIndex(uint32_t Packed) const {
  if (lookup_) return lookup_->Index(Packed);
  return StdQuantColorIndex(*boxes_, Packed);
}
