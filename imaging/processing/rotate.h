#pragma once
// Rotation of a whole bitmap by whole degrees, positive angles
// counter-clockwise. The bitmap grows so that nothing is cut off; the
// uncovered corners take the fill colour. An empty bitmap stays as it is.

#include <cstdint>

#include "imaging/base/filterprogress.h"
#include "imaging/base/rsrgb.h"

class TBitmap;
class TObject;

// 24 bit: quarter turns until at most 45 degrees are left, then three
// shears. With AntiAlias each shear spreads a pixel over the two target
// pixels it covers, in proportion (weights never negative, rounded once, so
// a flat area keeps its value). Progress counts the rows and columns of the
// three shears.
void Rotate24Bit(TBitmap& Image, int32_t Angle, bool AntiAlias, const TRsRGB& Background, TObject* Sender,
                 const TProgressEvent& OnProgress);

// 1 bit: every target pixel takes the nearest source pixel, with the cosine
// and sine cut to four decimals; outside the source, FillWhite gives 1 bits.
// Progress after each target row.
void Rotate1Bit(TBitmap& Image, int32_t Angle, bool FillWhite, TObject* Sender, const TProgressEvent& OnProgress);
