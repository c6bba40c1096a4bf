/*
 * Holds the scanner settings record's initial state in one place, Reset, which the constructor
 * also runs to set up a new record.
 */
#include "imaging/base/twainparams.h"

TRsTWainParams::TRsTWainParams(TObject* AOwner) : Owner(AOwner) { Reset(); }

void TRsTWainParams::Reset() {
  Items.clear();
  XResolution.Clear();
  YResolution.Clear();
  Contrast.Clear();
  Brightness.Clear();
  PixelType.Clear();
  BitDepth.Clear();
  Gamma = 2.2;
  VisibleDialog = true;
  ProgressIndicator = true;
  BufferedTransfer = false;
  Units = 0;
  AcquireCount = 1;
}
