// TIFF writing for imgprobe: a new single-image file.

#include <filesystem>

#include "formats/tiff.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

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

const ProbeRegistrar registrar(ProbeCodec{{"tif", "tiff"}, WriteTiff});

}  // namespace
