// TIFF for imgprobe: reads image --index of a chain, writes a new single-image file.

#include <cstdio>
#include <filesystem>

#include "formats/tiff.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

void ReadTiff(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  TFileStream s(file, fmOpenRead | fmShareDenyWrite);
  int32_t count = 0;
  TiffReadStream(bitmap, s, count, params, progress, false);
  params.FileType = FileKind::TIFF;
  if (params.TiffImageIndex < 0 || params.TiffImageIndex >= count)
    throw EInvalidGraphic("no image " + std::to_string(params.TiffImageIndex) + " among " + std::to_string(count));
  std::printf("TiffImageCount=%d\nTiffPlanar=%d\nTiffPageNumber=%d\n", count, params.TiffPlanar, params.TiffPageNumber);
  std::printf("TiffXPosition=%d\nTiffYPosition=%d\n", params.TiffXPosition, params.TiffYPosition);
  std::printf("TiffDocumentName=%s\nTiffPageName=%s\nTiffDescription=%s\n", params.TiffDocumentName.c_str(),
              params.TiffPageName.c_str(), params.TiffDescription.c_str());
}

void WriteTiff(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  try {
    TFileStream s(file, fmCreate);
    TiffWriteStream(s, false, bitmap, params, progress);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw;
  }
}

const ProbeRegistrar registrar(ProbeCodec{{"tif", "tiff"}, ReadTiff, WriteTiff});

}  // namespace
