// Reading only the header of an image into TRasterIO's parameters, and
// counting the images of multi-image files.

#include "formats/imageformats.h"
#include "imaging/io/rasterio.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

void TRasterIO::ReadParamsOnly(TStream& Stream) {
  params_.FileType = DetectStreamFormat(Stream);
  const TImageFormat* format = ImageFormatOfKind(params_.FileType);
  if (!format || !format->Read) return;
  try {
    // Header-only reads leave the pixels alone; a scratch bitmap makes sure.
    TBitmap scratch;
    TFilterProgress progress = NullProgress;
    format->Read(Stream, scratch, params_, progress, true);
  } catch (const std::exception&) {
    params_.FileType = FileKind::None;
  }
}

void TRasterIO::ReadParamsOnlyFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  ReadParamsOnly(stream);
  params_.FileName = FileName;
}

int32_t GifFileImageCount(const std::string& FileName) {
  try {
    return ImageFormatOfKind(FileKind::GIF)->CountImages(FileName);
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t TiffFileImageCount(const std::string& FileName) {
  return ImageFormatOfKind(FileKind::TIFF)->CountImages(FileName);
}
