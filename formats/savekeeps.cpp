// Whether a save over a file puts back what the file holds, as the file's
// own reader tells it.

#include <exception>

#include "formats/imageformats.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

bool SaveKeepsFile(const std::string& FileName) {
  const TImageFormat* format = ImageFormatOfFile(FileName);
  if (!format || !format->Read || !format->Write) return false;
  try {
    if (format->CountImages && format->CountImages(FileName) > 1) return false;
    TIOParamsVals params;
    TBitmap header;
    TFilterProgress progress = NullProgress;
    TFileStream stream(FileName, fmOpenRead);
    format->Read(stream, header, params, progress, true);
    return params.BitsPerSample <= 8 && !(format->ExtraSamples && format->ExtraSamples(params));
  } catch (const std::exception&) {
    return false;
  }
}
