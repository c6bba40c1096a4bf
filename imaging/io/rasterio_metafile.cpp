// Rendering a Windows metafile (WMF or EMF) into TRasterIO's bitmap.

#include "formats/metafilepicture.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rastertarget.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rasterio_rewrap.h"

void TRasterIO::ImportMetafile(const std::string& FileName, int Width, int Height) {
  // Only an exact zero is refused here; negative sizes such as -1 go through.
  if (Width == 0 || Height == 0 || !CurrentBitmap()) return;
  RaiseAsLoadFailure(ImageFormatOfKind(FileKind::WMF)->Failure, [&] {
    // The callback reads the size from the bitmap itself, not from Width and Height, which may be
    // negative. The record therefore holds the real pixel dimensions at that moment.
    const bool enhanced = PlayMetafileFile(FileName, Width, Height, *CurrentBitmap(), [&] {
      params_.FileName = FileName;
      params_.BitsPerSample = 8;
      params_.SamplesPerPixel = 3;
      params_.Width = CurrentBitmap()->Width();
      params_.Height = CurrentBitmap()->Height();
      params_.DpiX = ScreenDpiX();
      params_.DpiY = ScreenDpiY();
      params_.ColorMap.clear();
      if (AttachedRaster()) AttachedRaster()->SetDpi(params_.DpiX, params_.DpiY);
      FillBackground();
    });
    // Whether the file was enhanced is known only from the return value, so the kind is set after
    // playing.
    SetLoadedKind(enhanced ? FileKind::EMF : FileKind::WMF);
    ImageChanged();
  });
}

// Expects three bytes per pixel, stored blue, green, red: pixel 2 of a row fills bytes 6, 7 and 8.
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
