#include "browser/gallery/gallerypicture.h"

#include <exception>
#include <optional>

#include "formats/imageformats.h"
#include "formats/ioparams.h"
#include "formats/jpegcodec.h"
#include "imaging/views/raster.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/numberhelpers.h"
#include "platform/graphics/stretch.h"

namespace {

constexpr uint8_t kJpegScaleQuarter = 3, kJpegScaleEighth = 4;  // JpegScale's codes

// The header's size; none for a file the header reader refuses, which the
// whole load then reports as it always has.
std::optional<TSize> JpegHeaderSize(const std::string& Path) {
  try {
    TFileStream stream(Path, fmOpenRead | fmShareDenyWrite);
    TBitmap unused;
    TIOParamsVals params;
    TFilterProgress none = NullProgress;
    JpegReadStream(stream, unused, params, none, true);
    return TSize{params.Width, params.Height};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The size the fitting rule shrinks a picture of Size to; none when the
// picture is smaller than that both ways and stays as it is.
std::optional<TSize> FittedSize(const TSize& Size, int Width, int Height) {
  const TSize box{Width, Height};
  TSize fitted{};
  FitInPercent(Size, box, fitted);
  if (Size.cx < fitted.cx && Size.cy < fitted.cy) return std::nullopt;
  // Too large for a whole percent.
  if (fitted.cx <= 0 || fitted.cy <= 0) fitted = FitExactly(Size, box);
  if (fitted.cx <= 0 || fitted.cy <= 0) return std::nullopt;
  return fitted;
}

// The JpegScale code for a picture of Full shrunk to Fitted; 0 for a whole decode.
uint8_t ReducedJpegScale(const TSize& Full, const std::optional<TSize>& Fitted) {
  if (!Fitted || Full.cx / 8 < Fitted->cx || Full.cy / 8 < Fitted->cy) return 0;
  return Full.cx / 8 >= 2 * Fitted->cx && Full.cy / 8 >= 2 * Fitted->cy ? kJpegScaleEighth : kJpegScaleQuarter;
}

}  // namespace

TSize LoadGalleryPicture(TRaster& Raster, const std::string& Path, int Width, int Height) {
  const TImageFormat* format = ImageFormatOfFile(Path);
  const std::optional<TSize> header =
      format && format->Kind == FileKind::JPEG ? JpegHeaderSize(Path) : std::nullopt;
  const uint8_t scale = header ? ReducedJpegScale(*header, FittedSize(*header, Width, Height)) : 0;
  if (scale == 0) {
    Raster.LoadFromFile(Path);
    return TSize{Raster.Bitmap().Width(), Raster.Bitmap().Height()};
  }
  // The raster may be a window's: its own scale is back after the load.
  uint8_t& setting = Raster.Params().JpegScale;
  const uint8_t own = setting;
  setting = scale;
  try {
    Raster.LoadFromFile(Path);
  } catch (...) {
    setting = own;
    throw;
  }
  setting = own;
  return *header;
}

void FitThumbnail(TBitmap& Picture, const TSize& FullSize, int Width, int Height) {
  const std::optional<TSize> fitted = FittedSize(FullSize, Width, Height);
  if (!fitted) return;
  // The loaded bitmap is shrunk from where it lies; it is given up for the
  // thumbnail anyway.
  if (Picture.PixelFormat() != pf24bit && Picture.PixelFormat() != pf1bit) Picture.SetPixelFormat(pf24bit);
  TBitmap shrunk;
  shrunk.SetPixelFormat(pf24bit);
  shrunk.SetSize(fitted->cx, fitted->cy);
  StretchHalftone(Picture, 0, 0, Picture.Width(), Picture.Height(), shrunk, 0, 0, fitted->cx, fitted->cy);
  Picture.Assign(shrunk);
}
