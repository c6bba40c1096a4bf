/*
 * Holds one set of decode limits for each thread and rejects pictures whose pixel memory would
 * exceed them. A scope saves the set in force, lowers it, and puts it back when destroyed, so
 * nested scopes must end in reverse order on the thread that made them. CheckDecodedSize reads
 * whatever set is then in force.
 */
#include "formats/decodelimits.h"

#include <algorithm>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

thread_local TDecodeLimits current;

}  // namespace

static_assert(TDecodeLimits{}.MaxImageBytes == TBitmap::kMaxImageBytes);

const TDecodeLimits& DecodeLimits() { return current; }

TDecodeLimitsScope::TDecodeLimitsScope(const TDecodeLimits& Tighter) : saved_(current) {
  // A limit missing from this list would not be tightened by a scope.
  for (auto field : {&TDecodeLimits::MaxImageBytes, &TDecodeLimits::MaxFramePixels,
                     &TDecodeLimits::ScreenPixelsWithoutData, &TDecodeLimits::UncheckedBitmapBytes,
                     &TDecodeLimits::AreaWithoutCheck, &TDecodeLimits::MaxDeflateRatio})
    current.*field = std::min(current.*field, Tighter.*field);
}

TDecodeLimitsScope::~TDecodeLimitsScope() { current = saved_; }

void CheckDecodedSize(int64_t Width, int64_t Height, int BitsPerPixel) {
  const int64_t limit = DecodeLimits().MaxImageBytes;
  const int64_t rowBytes = Width > 0 ? (Width * BitsPerPixel + 31) / 32 * 4 : 0;
  // Dividing the limit avoids overflow in rowBytes * Height; a height of 0 passes without a
  // division.
  if (Width < 0 || Height < 0 || (Height > 0 && rowBytes > limit / Height))
    throw EInvalidGraphic("Picture too large: " + std::to_string(Width) + " x " + std::to_string(Height) +
                          " pixels need more than " + std::to_string(limit >> 20) + " MB");
}
