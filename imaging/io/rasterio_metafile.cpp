// Rendering a Windows metafile (WMF or EMF) into TRasterIO's bitmap.

#include <limits>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rastertarget.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rasterio_rewrap.h"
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

void TRasterIO::ImportMetafile(const std::string& FileName, int Width, int Height) {
  if (Width == 0 || Height == 0 || !CurrentBitmap()) return;
  RaiseAsLoadFailure(ImageFormatOfKind(FileKind::WMF)->Failure, [&] {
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
    CurrentBitmap()->SetSize(1, 1);
    CurrentBitmap()->SetPixelFormat(pf24bit);
    CurrentBitmap()->SetSize(metafile.Width() - 1, metafile.Height() - 1);

    params_.FileName = FileName;
    SetLoadedKind(metafile.Enhanced() ? FileKind::EMF : FileKind::WMF);
    params_.BitsPerSample = 8;
    params_.SamplesPerPixel = 3;
    params_.Width = CurrentBitmap()->Width();
    params_.Height = CurrentBitmap()->Height();
    params_.DpiX = ScreenDpiX();
    params_.DpiY = ScreenDpiY();
    params_.ColorMap.clear();

    if (AttachedRaster()) AttachedRaster()->SetDpi(params_.DpiX, params_.DpiY);
    FillBackground();
    CurrentBitmap()->Canvas().Draw(0, 0, metafile);
    ImageChanged();
  });
}

void TRasterIO::FillBackground() {
  const TRsRGB color = ColorToTriple(Background());
  for (int y = 0; y < CurrentBitmap()->Height(); ++y) {
    uint8_t* row = CurrentBitmap()->ScanLine(y);
    for (int x = 0; x < CurrentBitmap()->Width(); ++x) {
      row[3 * x] = color.b;
      row[3 * x + 1] = color.g;
      row[3 * x + 2] = color.r;
    }
  }
}
