// Recognising an image's format from its first bytes.

#include "formats/imageformats.h"
#include "imaging/io/rasterio.h"

FileKind DetectStreamFormat(TStream& Stream) {
  const TImageFormat* format = DetectImageFormat(Stream);
  return format ? format->Kind : FileKind::None;
}
