#include "formats/metafilepicture.h"

#include <cstdint>
#include <limits>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/metafile/metafile.h"

namespace {

// Given x Numerator div Denominator: the other side of a size that keeps the
// metafile's proportions.
int ProportionalSide(int Given, int Numerator, int Denominator) {
  if (Denominator <= 0 || Numerator <= 0) throw EInvalidGraphic("metafile without a size");
  const int64_t side = int64_t{Given} * Numerator / Denominator;
  if (side > std::numeric_limits<int>::max()) throw EInvalidGraphic("metafile size out of range");
  return static_cast<int>(side);
}

}  // namespace

std::unique_ptr<TGraphic> NewMetafile() { return std::make_unique<TMetafile>(); }

bool PlayMetafileFile(const std::string& FileName, int Width, int Height, TBitmap& Bitmap,
                      const std::function<void()>& Prepare) {
  TMetafile metafile;
  metafile.LoadFromFile(FileName);
  if (Width > 0 && Height > 0) {
    metafile.SetWidth(Width);
    metafile.SetHeight(Height);
  } else if (Height > 0) {
    metafile.SetWidth(ProportionalSide(Height, metafile.Width(), metafile.Height()));
    metafile.SetHeight(Height);
  } else if (Width > 0) {
    metafile.SetHeight(ProportionalSide(Width, metafile.Height(), metafile.Width()));
    metafile.SetWidth(Width);
  }
  // The bitmap is one pixel smaller than the metafile each way, as the
  // programs have always rendered it; a metafile of one pixel or less
  // leaves nothing to show.
  if (metafile.Width() < 2 || metafile.Height() < 2) throw EInvalidGraphic("metafile too small");
  Bitmap.SetSize(1, 1);
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(metafile.Width() - 1, metafile.Height() - 1);
  Prepare();
  Bitmap.Canvas().Draw(0, 0, metafile);
  return metafile.Enhanced();
}
