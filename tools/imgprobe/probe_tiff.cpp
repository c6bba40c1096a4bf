// TIFF writing for imgprobe: a new single-image file.

#include "formats/tiff.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

void WriteTiff(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  TFileStream s(file, fmCreate);
  TiffWriteStream(s, false, bitmap, params, progress);
}

const ProbeRegistrar tiffWriterRegistrar(ProbeCodec{{"tif", "tiff"}, WriteTiff});

}  // namespace
