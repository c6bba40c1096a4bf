#pragma once
// The scanner parameter record each I/O component carries. It holds settings
// only; nothing acquires images through it.

#include <cstdint>
#include <vector>

#include "imaging/base/rslists.h"
#include "platform/core/object.h"

class TRsTWainParams {
public:
  explicit TRsTWainParams(TObject* AOwner);
  TRsTWainParams(const TRsTWainParams&) = delete;
  TRsTWainParams& operator=(const TRsTWainParams&) = delete;

  // Frees the held items and returns every setting to its initial value.
  void Reset();

  TObject* Owner;
  std::vector<std::vector<uint8_t>> Items;
  TRsDoubleList XResolution, YResolution, Contrast, Brightness;
  TRsIntegerList PixelType, BitDepth;
  // Set by Reset.
  double Gamma;
  bool VisibleDialog, ProgressIndicator, BufferedTransfer;
  int32_t Units, AcquireCount;
};
